// The room node's outbox of witnessed kills: what it keeps survives a reopen with the same
// ids, an id is never given twice (not even once every kill has left), and the file goes
// away when nothing waits in it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include "server/realtime/KillOutbox.h"

using server::KillOutbox;
using common::link::WitnessedKill;

namespace {

std::string FreshPath(const std::string& name)
{
    const std::string dir = ::testing::TempDir() + "/kill-outbox-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/" + name + ".db";
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    return path;
}

WitnessedKill Kill(const std::string& killer, int64_t at, bool counted = true)
{
    WitnessedKill k;
    k.room = "部屋 \"1\"";
    k.killer = killer;
    k.victim = "shiro";
    k.at = at;
    k.counted = counted;
    k.battle = "battle-" + killer;
    k.battleMs = at * 1000;
    return k;
}

}  // namespace

TEST(KillOutbox, KeepsKillsAcrossAReopenUnderTheSameIdsAndNeverGivesAnIdTwice)
{
    const std::string path = FreshPath("reopen");
    std::set<std::string> ids;
    {
        KillOutbox outbox(path, "room");
        ASSERT_TRUE(outbox.Add({Kill("tora", 10), Kill("", 11), Kill("mike", 12, false)}));
        EXPECT_EQ(outbox.Depth(), 3u);
        const auto first = outbox.Oldest(2);
        ASSERT_EQ(first.size(), 2u);
        EXPECT_EQ(first[0].killer, "tora");
        EXPECT_EQ(first[0].room, "部屋 \"1\"");
        EXPECT_EQ(first[1].killer, "");
        for (const auto& k : first) ids.insert(k.id);
    }
    KillOutbox outbox(path, "room");
    ASSERT_EQ(outbox.Depth(), 3u);
    const auto again = outbox.Oldest(10);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(ids.count(again[0].id) + ids.count(again[1].id), 2u) << "the same reports as before";
    EXPECT_EQ(again[2].killer, "mike");
    EXPECT_FALSE(again[2].counted);
    EXPECT_EQ(again[2].at, 12);
    EXPECT_EQ(again[2].battle, "battle-mike");
    EXPECT_EQ(again[2].battleMs, 12000);

    outbox.Remove({again[0], again[1]});
    EXPECT_EQ(outbox.Depth(), 1u);
    ids.insert(again[2].id);
    outbox.Remove(outbox.Oldest(10));
    EXPECT_EQ(outbox.Depth(), 0u);
    // Every kill has left; the next still gets an id of its own.
    ASSERT_TRUE(outbox.Add({Kill("tora", 20)}));
    const auto next = outbox.Oldest(10);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(ids.count(next[0].id), 0u) << next[0].id;
}

TEST(KillOutbox, TheFileGoesAwayOnlyWhenNothingWaitsInIt)
{
    const std::string path = FreshPath("empty");
    {
        KillOutbox outbox(path, "room");
        ASSERT_TRUE(outbox.Add({Kill("tora", 1)}));
    }
    EXPECT_TRUE(std::filesystem::exists(path));
    {
        KillOutbox outbox(path, "room");
        outbox.Remove(outbox.Oldest(10));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
}
