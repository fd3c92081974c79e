// Share posts: files in the data directory's shares/ folder on the desktop, records headless.
#include "engine/platform/ShareBackend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/platform/ClientEngine.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Returns the file's bytes unchanged; binary mode prevents any translation of line ends. A file
// that cannot be opened gives an empty string.
std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

TEST(ShareBackend, HeadlessClientsRecordThePosts)
{
    ClientEngine e;
    // The picture is not created first: the headless backend keeps the path as plain text.
    ShareBackend::Post("テキスト", "/data/scr.png");
    auto* null = e.Get<NullShareBackend>();
    ASSERT_NE(null, nullptr);
    // Stops the test here on a wrong count, as indexing an empty list below would be undefined.
    ASSERT_EQ(null->Posts().size(), 1u);
    EXPECT_EQ(null->Posts()[0].text, "テキスト");
    EXPECT_EQ(null->Posts()[0].imagePath, "/data/scr.png");
}

TEST(ShareBackend, TheDesktopWritesEachPostWithItsPictureUnderItsOwnName)
{
    // The process id keeps test processes that run at once out of each other's folders.
    const fs::path dir = fs::path(::testing::TempDir()) / ("share-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    EngineOptions o;
    o.dataDir = dir.string();
    ClientEngine e(std::move(o), {.share = Backend::Real});
    const fs::path picture = dir / "scr.png";
    // The temporary stream closes at the end of this statement, so the picture is complete before
    // the first post. The length of 17 is one byte plus 16 characters.
    std::ofstream(picture, std::ios::binary) << std::string("\x89PNG fake picture", 17);

    ShareBackend::Post("1位 3KILLでゲームオーバー。\n", picture.string());
    ShareBackend::Post("second", picture.string());
    ShareBackend::Post("no picture", (dir / "missing.png").string());

    // Sets, because a directory is listed in no fixed order. Picture names are gathered without
    // their extension, so two posts need two different names to give a size of 2.
    std::set<std::string> texts, pictures;
    for (const auto& entry : fs::directory_iterator(dir / "shares")) {
        const fs::path& p = entry.path();
        if (p.extension() == ".txt") texts.insert(Slurp(p));
        if (p.extension() == ".png") pictures.insert(p.stem().string());
        if (p.extension() == ".png") EXPECT_EQ(Slurp(p), Slurp(picture));
    }
    EXPECT_EQ(texts, (std::set<std::string>{"1位 3KILLでゲームオーバー。\n", "second", "no picture"}));
    EXPECT_EQ(pictures.size(), 2u) << "a missing picture leaves the text alone";
    EXPECT_EQ(fs::path(e.Get<DesktopShareBackend>()->LastPost()).parent_path(), dir / "shares");
    fs::remove_all(dir);
}
