/*
 * Hands a post to the current engine's share backend; the desktop one writes it to disk as a text
 * file with an optional picture beside it. The text decides success: without it the post is
 * abandoned, while a picture that cannot be copied only logs a warning.
 */
#include "engine/platform/ShareBackend.h"

#include <ctime>
#include <filesystem>
#include <fstream>

#include "common/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// A screenshot is a few megabytes at most; anything far larger is not one.
constexpr uintmax_t kMaxPictureBytes = 64u << 20;

// Uses localtime_r because plain localtime shares one static result between threads, and engines
// may run on several. The result looks like 20300131-235959, so names sort by time.
std::string LocalStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}
}  // namespace

void ShareBackend::Post(const std::string& text, const std::string& imagePath)
{
    Engine* e = Engine::CurrentOrNull();
    if (ShareBackend* b = e ? e->Get<ShareBackend>() : nullptr) b->Share(text, imagePath);
    else common::Log::Warning("share: no share backend");
}

void DesktopShareBackend::Share(const std::string& text, const std::string& imagePath)
{
    const fs::path dir = fs::path(_dataDir) / "shares";
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Two posts in the same second get their own names.
    const std::string stamp = LocalStamp();
    std::string stem = stamp;
    // The first free name wins: stamp, then stamp-2, then stamp-3. If the check itself fails,
    // exists returns false and the loop ends.
    for (int n = 2; fs::exists(dir / (stem + ".txt"), ec); ++n) stem = stamp + "-" + std::to_string(n);
    const fs::path textFile = dir / (stem + ".txt");
    {
        std::ofstream out(textFile, std::ios::binary);
        out << text;
        if (!out) {
            common::Log::Error("share: cannot write " + textFile.string());
            return;
        }
    }
    // Set before the picture is tried, so a post without its picture still counts as the last one.
    _lastPost = textFile.string();
    if (!imagePath.empty()) {
        const fs::path picture = dir / (stem + fs::path(imagePath).extension().string());
        // On an error file_size returns the largest uintmax_t, which is over the limit, so an
        // unreadable size is refused too.
        if (!fs::is_regular_file(imagePath, ec) || fs::file_size(imagePath, ec) > kMaxPictureBytes ||
            !fs::copy_file(imagePath, picture, fs::copy_options::overwrite_existing, ec))
            common::Log::Warning("share: picture " + imagePath + " not copied");
    }
    common::Log::Info("share: wrote " + textFile.string());
    if (_openFolder) Application::OpenFolder(dir.string());
}

}  // namespace engine
