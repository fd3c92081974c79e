// The store across builds and nodes: a file the build before schema versions wrote opens and
// is migrated; a store newer than the program is refused; web API nodes on one PostgreSQL
// share sessions and never lose an update to the same record.
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <thread>

#include "server/webapi/store/PgConnection.h"
#include "server/webapi/store/PgStore.h"
#include "server/webapi/store/SqliteConnection.h"
#include "server/webapi/store/SqliteStore.h"
#include "tests/support/PostgresCluster.h"

using namespace server::webapi;

namespace {

std::string FreshDir(const std::string& name)
{
    const std::string dir = ::testing::TempDir() + "/store-shared-" + std::to_string(::getpid()) + "-" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string FreshDatabase()
{
    static int made = 0;
    return testing_support::SharedPostgres().NewDatabase("shared" + std::to_string(++made));
}

}  // namespace

// StoreBeforeVersions.db: written by pomtaro-server webapi and pomtaro-admin as they were
// before schema versions (three accounts, a nickname, two battles, a report, a game master,
// a version text, a ban), with tama01 logged in under the token below.
TEST(SqliteStore, AFileTheBuildBeforeSchemaVersionsWroteOpensAndIsMigrated)
{
    const std::string dir = FreshDir("old");
    std::filesystem::copy_file(std::string(POMTARO_SOURCE_DIR) + "/tests/server/webapi/store/StoreBeforeVersions.db",
                               SqliteStore::DatabaseFile(dir));
    constexpr int64_t kWritten = 1799091959;  // the sessions' last-seen time in the file
    {
        SqliteStore store(dir);
        UserRecord tama, mike;
        ASSERT_EQ(store.FindUser("tama01", tama), StoreStatus::Ok);
        EXPECT_EQ(tama.nickname, "たま");
        EXPECT_TRUE(tama.gameMaster);
        EXPECT_EQ(tama.rate, 1516);
        EXPECT_EQ(tama.playerPoint, 110u);
        EXPECT_EQ(tama.winCount, 1u);
        ASSERT_EQ(store.FindUser("mike03", mike), StoreStatus::Ok);
        EXPECT_GT(mike.banUntil, kWritten);
        EXPECT_EQ(store.GetText(kTextVersion), "1.2.0");
        auto reports = store.ListReports(10);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].reporterLogin, "kuro02");
        int64_t last = 0;
        auto revoked = store.RevocationsSince(0, 0, 10, last);
        ASSERT_EQ(revoked.size(), 1u);
        EXPECT_EQ(revoked[0].loginId, "mike03");
        Session seen;
        EXPECT_EQ(store.TouchSession("82e8d33d1f93cb4b2fbc47d2c44c85d4", kWritten + 10, 120, seen), SessionState::Live);
        EXPECT_EQ(seen.loginId, "tama01");
        EXPECT_EQ(store.SetNickname(tama.uniqueId, "たま2", kWritten + 20, 86400), StoreStatus::TooSoon);
        EXPECT_EQ(store.Ranking(RankingOrder::Rate, 10, kWritten).size(), 2u) << "the banned account stays out";
    }
    SqliteConnection c(SqliteStore::DatabaseFile(dir));
    auto st = c.Prepare("PRAGMA user_version");
    ASSERT_EQ(st.Step(), 100 /* SQLITE_ROW */);
    EXPECT_EQ(st.Int(0), 4) << "the file now says which version it is";
    std::filesystem::remove_all(dir);
}

TEST(SqliteStore, AFileNewerThanTheProgramIsRefused)
{
    const std::string dir = FreshDir("newer");
    { SqliteStore made(dir); }
    {
        SqliteConnection c(SqliteStore::DatabaseFile(dir));
        ASSERT_TRUE(c.Exec("PRAGMA user_version = 99"));
    }
    try {
        SqliteStore store(dir);
        FAIL() << "opened a store from a newer program";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("schema version 99, newer than this program's 4"), std::string::npos)
            << e.what();
    }
    std::filesystem::remove_all(dir);
}

TEST(PgStore, ADatabaseNewerThanTheProgramIsRefused)
{
    const std::string url = FreshDatabase();
    { PgStore made(url, 2); }
    {
        PgConnection c(url);
        ASSERT_TRUE(c.Exec("UPDATE schema_version SET version = 99"));
    }
    try {
        PgStore store(url, 2);
        FAIL() << "opened a store from a newer program";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("schema version 99, newer than this program's"), std::string::npos)
            << e.what();
    }
}

TEST(PgStore, NodesStartingTogetherMigrateOnce)
{
    const std::string url = FreshDatabase();
    std::atomic<int> opened{0};
    std::vector<std::thread> nodes;
    for (int i = 0; i < 4; ++i)
        nodes.emplace_back([&] {
            try {
                PgStore store(url, 2);
                ++opened;
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        });
    for (auto& t : nodes) t.join();
    EXPECT_EQ(opened, 4);
    PgConnection c(url);
    EXPECT_EQ(c.Run("SELECT COUNT(*) FROM schema_version").Int(0, 0), 1);
}

// Two nodes judge kills of the same pair at once: every kill moves both records from where
// the one before left them, as if one node had judged them all in turn.
TEST(PgStore, TwoNodesMovingTheSameRecordsLoseNoUpdate)
{
    const std::string url = FreshDatabase();
    PgStore a(url, 8), b(url, 8);
    UserRecord killer, victim, both;
    ASSERT_EQ(a.CreateUser("aka01", "h", killer), StoreStatus::Ok);
    ASSERT_EQ(a.CreateUser("kuro01", "h", victim), StoreStatus::Ok);
    ASSERT_EQ(a.CreateUser("mike01", "h", both), StoreStatus::Ok);
    constexpr int kEach = 60;
    const int64_t now = std::time(nullptr);
    auto node = [&](PgStore& store, const std::string& name) {
        for (int i = 0; i < kEach; ++i) {
            auto out = store.AddWitnessedKills({{name + std::to_string(i), "部屋", "aka01", "kuro01", now}}, true);
            EXPECT_EQ(out.size(), 1u);
            EXPECT_EQ(store.ApplyBattle(both.uniqueId, {i % 2 == 0, 1500, 0}), StoreStatus::Ok);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(node, t % 2 ? std::ref(a) : std::ref(b), "n" + std::to_string(t) + "-");
    for (auto& t : threads) t.join();

    // The same kills judged in turn by one store.
    const std::string dir = FreshDir("turns");
    int16_t rate = 0;
    uint32_t points = 0, victimPoints = 0;
    {
        SqliteStore one(dir);
        UserRecord u;
        ASSERT_EQ(one.CreateUser("aka01", "h", u), StoreStatus::Ok);
        ASSERT_EQ(one.CreateUser("kuro01", "h", u), StoreStatus::Ok);
        for (int i = 0; i < 4 * kEach; ++i) {
            auto out = one.AddWitnessedKills({{"k" + std::to_string(i), "部屋", "aka01", "kuro01", now}}, true);
            ASSERT_EQ(out.size(), 1u);
            rate = out[0].killerRate;
            points = out[0].killerPoints;
            victimPoints = out[0].victimPoints;
        }
    }
    std::filesystem::remove_all(dir);
    UserRecord k, v, m;
    ASSERT_EQ(b.FindUser("aka01", k), StoreStatus::Ok);
    ASSERT_EQ(b.FindUser("kuro01", v), StoreStatus::Ok);
    ASSERT_EQ(b.FindUser("mike01", m), StoreStatus::Ok);
    EXPECT_EQ(k.winCount, 4u * kEach);
    EXPECT_EQ(v.loseCount, 4u * kEach);
    EXPECT_EQ(k.rate, rate);
    EXPECT_EQ(k.playerPoint, points);
    EXPECT_EQ(v.playerPoint, victimPoints);
    EXPECT_EQ(m.winCount + m.loseCount, 4u * kEach);
}

TEST(PgStore, ASessionMadeOnOneNodeIsKnownOnEveryNode)
{
    const std::string url = FreshDatabase();
    PgStore a(url, 4), b(url, 4);
    UserRecord u;
    ASSERT_EQ(a.CreateUser("neko01", "h", u), StoreStatus::Ok);
    Session s, other, seen;
    ASSERT_EQ(a.OpenSession(u, 1000, 120, s), StoreStatus::Ok);
    EXPECT_EQ(b.OpenSession(u, 1010, 120, other), StoreStatus::Exists) << "already logged in on the other node";
    EXPECT_EQ(b.TouchSession(s.token, 1100, 120, seen), SessionState::Live);
    EXPECT_EQ(seen.loginId, "neko01");
    EXPECT_EQ(a.TouchSession(s.token, 1200, 120, seen), SessionState::Live) << "the other node's request kept it alive";
    EXPECT_TRUE(a.TakeExpiredSessions(1300, 120).empty());
    EXPECT_EQ(b.TakeExpiredSessions(1400, 120).size(), 1u);
    EXPECT_TRUE(a.TakeExpiredSessions(1400, 120).empty()) << "each expiry is taken once, by one node";
    EXPECT_EQ(a.TouchSession(s.token, 1400, 120, seen), SessionState::Expired);
    ASSERT_EQ(b.OpenSession(u, 1400, 120, other), StoreStatus::Ok);
    a.CloseSessionsOf(u.uniqueId);
    EXPECT_EQ(b.TouchSession(other.token, 1401, 120, seen), SessionState::Unknown);
}

TEST(PgStore, AClaimOnOneNodeMeetsTheKillAnotherNodeWasToldOf)
{
    const std::string url = FreshDatabase();
    PgStore a(url, 4), b(url, 4);
    UserRecord u;
    ASSERT_EQ(a.CreateUser("aka01", "h", u), StoreStatus::Ok);
    ASSERT_EQ(a.CreateUser("kuro01", "h", u), StoreStatus::Ok);
    std::vector<ClaimMatch> matched;
    ASSERT_EQ(a.AddClaim({"aka01", true, 1516, 110, 1000, 1}, 64, matched), StoreStatus::Ok);
    auto met = b.AddWitnessedResults({{"aka01", true, 1516, 110, 1001}, {"kuro01", false, 1484, 5, 1001}});
    ASSERT_EQ(met.size(), 1u);
    EXPECT_EQ(met[0].claim.loginId, "aka01");
    EXPECT_TRUE(a.TakeStaleClaims(5000, 0).empty()) << "the answered claim is no longer waiting";
}
