/*
 * Lists the folder afresh on each call, draws a file at random and returns its bytes, so a change
 * to the folder needs no restart. Name and size decide which files are listed, while content is
 * checked only for the file drawn. A file that fails the check leaves the list before the next
 * draw, so the loop ends.
 */
#include "server/webapi/HouseAds.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace server::webapi::HouseAds {

namespace fs = std::filesystem;

namespace {
constexpr uintmax_t kMaxBytes = 4u << 20;
constexpr size_t kMaxFiles = 1000;
const std::string kSignature = "\x89PNG\r\n\x1a\n";
}  // namespace

std::string Pick(const std::string& folder)
{
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end && files.size() < kMaxFiles; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() == ".png" && it->is_regular_file(ec) && it->file_size(ec) <= kMaxBytes) files.push_back(p);
    }
    thread_local std::mt19937 random{std::random_device{}()};
    while (!files.empty()) {
        size_t i = std::uniform_int_distribution<size_t>(0, files.size() - 1)(random);
        std::ifstream in(files[i], std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The size is checked again because the file may have grown since it was listed.
        if (bytes.size() <= kMaxBytes && bytes.compare(0, kSignature.size(), kSignature) == 0) return bytes;
        files.erase(files.begin() + static_cast<long>(i));
    }
    return "";
}

}  // namespace server::webapi::HouseAds
