// The recordings' disk thread: a battle past its bound is closed as such, and the folder is
// kept within its own bound by removing the oldest closed files first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "common/recording/BattleReader.h"
#include "server/realtime/BattleFiles.h"

using namespace common::recording;
using server::BattleFiles;
namespace fs = std::filesystem;

namespace {

class BattleFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _dir = fs::temp_directory_path() /
               ("battle-files-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    void Old(const std::string& name, size_t bytes)
    {
        std::ofstream(_dir / name, std::ios::binary) << std::string(bytes, 'x');
    }
    // Framed chat lines of text that compresses little.
    std::vector<uint8_t> Lines(int count, uint32_t& ms)
    {
        RecordStream s;
        for (int i = 0; i < count; ++i) {
            std::string text(900, ' ');
            for (char& ch : text) ch = static_cast<char>('a' + _random() % 26);
            s.AddRecord(ms += 10, common::chat::Message{"部屋", "neko01", false, text});
        }
        return s.Take();
    }
    static BattleHeader Header(const std::string& id)
    {
        BattleHeader h;
        h.battleId = id;
        h.room = "部屋";
        return h;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(_dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path _dir;
    std::mt19937 _random{7};
};

}  // namespace

TEST_F(BattleFilesTest, ABattlePastItsBoundIsClosedAtItsLastFrameThatFits)
{
    BattleFiles files(_dir.string(), {3000, UINT64_MAX});
    auto battle = files.Open(Header("b1"), "20270101-000000-b1.pbr");
    uint32_t ms = 0;
    for (int i = 0; i < 10; ++i) files.Write(battle, Lines(1, ms));
    files.Close(battle, {});
    files.Drain();
    EXPECT_TRUE(battle->cut);
    EXPECT_LE(fs::file_size(battle->path), 3000u + 64);

    std::string error;
    auto r = BattleReader::Open(battle->path, error);
    ASSERT_TRUE(r) << error;
    std::vector<BattleEvent> events;
    while (auto e = r->Next()) events.push_back(std::move(*e));
    ASSERT_EQ(r->EndReason(), BattleReader::End::Closed);
    ASSERT_GE(events.size(), 2u);
    EXPECT_LT(events.size(), 10u);
    EXPECT_EQ(std::get<BattleClosed>(events.back().record).reason, CloseReason::SizeLimit);
    // The close is at the time of the last record kept.
    EXPECT_EQ(events.back().timeMs, events[events.size() - 2].timeMs);
}

TEST_F(BattleFilesTest, TheFolderKeepsItsBoundByRemovingTheOldestClosedFilesFirst)
{
    Old("20200101-000000-old1.pbr", 4000);
    Old("20200102-000000-old2.pbr", 4000);
    Old("20200103-000000-old3.pbr", 4000);
    Old("notes.txt", 50000);  // not a recording: never counted, never removed
    {
        BattleFiles files(_dir.string(), {UINT64_MAX, 10000});
        files.Drain();
        // At start: over the bound by the oldest one.
        EXPECT_EQ(Names(), (std::vector<std::string>{"20200102-000000-old2.pbr", "20200103-000000-old3.pbr",
                                                     "notes.txt"}));
        // A battle that grows past what is left: older files go, the open one stays.
        auto battle = files.Open(Header("b1"), "20270101-000000-b1.pbr");
        uint32_t ms = 0;
        for (int i = 0; i < 6; ++i) files.Write(battle, Lines(1, ms));
        files.Drain();
        EXPECT_FALSE(fs::exists(_dir / "20200102-000000-old2.pbr"));
        EXPECT_TRUE(fs::exists(battle->path));
        EXPECT_TRUE(fs::exists(_dir / "notes.txt"));
        // Past the bound on its own, it is kept while open, and goes once closed.
        for (int i = 0; i < 20; ++i) files.Write(battle, Lines(1, ms));
        files.Drain();
        EXPECT_TRUE(fs::exists(battle->path));
        EXPECT_FALSE(fs::exists(_dir / "20200103-000000-old3.pbr"));
        files.Close(battle, {});
        files.Drain();
        EXPECT_FALSE(fs::exists(battle->path));
        auto next = files.Open(Header("b2"), "20270101-000100-b2.pbr");
        files.Write(next, Lines(1, ms));
        files.Close(next, {});
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"20270101-000100-b2.pbr", "notes.txt"}));
}

TEST_F(BattleFilesTest, AFolderThatCannotBeMadeLeavesBattlesUnrecorded)
{
    Old("taken", 10);
    BattleFiles files((_dir / "taken" / "battles").string(), {});
    auto battle = files.Open(Header("b1"), "20270101-000000-b1.pbr");
    files.Drain();
    EXPECT_TRUE(battle->cut);
    EXPECT_FALSE(fs::exists(battle->path));
}
