#include "server/webapi/store/SqliteStore.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "server/webapi/LoginThrottle.h"
#include "server/webapi/Passwords.h"
#include "server/webapi/store/PgConnection.h"
#include "server/webapi/store/PgStore.h"
#include "server/webapi/store/SqliteConnection.h"
#include "tests/support/PostgresCluster.h"

using namespace server::webapi;

namespace {
struct TempDir {
    std::string path;
    TempDir()
    {
        path = ::testing::TempDir() + "/store-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

enum class Backend { Sqlite, Postgres };

// Each test on both stores: a fresh data directory, or a fresh database of the test
// program's private PostgreSQL cluster. Open() opens the same store again (a restart).
class Stores : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::Postgres) {
            static int made = 0;
            _url = testing_support::SharedPostgres().NewDatabase("store" + std::to_string(++made));
        }
    }
    std::unique_ptr<Store> Open()
    {
        if (GetParam() == Backend::Postgres) return std::make_unique<PgStore>(_url, 8);
        return std::make_unique<SqliteStore>(_dir.path);
    }
    long Batches(Store& s)
    {
        if (auto* pg = dynamic_cast<PgStore*>(&s)) return pg->BatchesCommitted();
        return dynamic_cast<SqliteStore&>(s).BatchesCommitted();
    }
    // Every byte the store keeps, to look for what it must not keep.
    std::string Contents()
    {
        if (GetParam() == Backend::Sqlite) {
            std::ifstream file(SqliteStore::DatabaseFile(_dir.path), std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        }
        PgConnection c(_url);
        PgResult r = c.Run("SELECT string_agg(token_hash || login_id, ' ')::BYTEA FROM sessions");
        return r.Rows() ? r.Text(0, 0) : "";
    }

    TempDir _dir;
    std::string _url;
};

std::string BackendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(Backends, Stores, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

TEST_P(Stores, ConcurrentWritesCommitInBatchesAndSurviveReopen)
{
    constexpr int kThreads = 32;
    constexpr int kEach = 50;
    int32_t id = 0;
    long batches = 0;
    {
        auto store = Open();
        UserRecord u;
        ASSERT_EQ(store->CreateUser("neko01", "hash", u), StoreStatus::Ok);
        id = u.uniqueId;
        UserRecord again;
        EXPECT_EQ(store->CreateUser("neko01", "other", again), StoreStatus::Exists);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kEach; ++i)
                    EXPECT_EQ(store->ApplyBattle(id, {t % 2 == 0, 1600, 77}), StoreStatus::Ok);
            });
        for (auto& t : threads) t.join();
        batches = Batches(*store);
        EXPECT_EQ(store->ApplyBattle(id + 100, {true, 1, 1}), StoreStatus::NotFound);
    }
    EXPECT_LT(batches, kThreads * kEach) << "writers that wait together share a commit";
    auto reopened = Open();
    UserRecord u;
    ASSERT_EQ(reopened->FindUser("neko01", u), StoreStatus::Ok);
    EXPECT_EQ(u.winCount + u.loseCount, static_cast<uint32_t>(kThreads * kEach));
    EXPECT_EQ(u.winCount, static_cast<uint32_t>(kThreads / 2 * kEach));
    EXPECT_EQ(u.rate, 1600);
    EXPECT_EQ(u.nickname, "neko01");
    EXPECT_EQ(u.charaHash, -1);
}

TEST_P(Stores, QuotesAndBinaryAreStoredAsData)
{
    auto store = Open();
    const std::string sly = "x'); DROP TABLE users;--";
    UserRecord u;
    ASSERT_EQ(store->CreateUser("a'b\"c", "h", u), StoreStatus::Ok);
    ASSERT_EQ(store->SetNickname(u.uniqueId, sly, 1000, 86400), StoreStatus::Ok);
    ASSERT_EQ(store->SetText("version", std::string("1\0'2", 4)), StoreStatus::Ok);
    UserRecord back;
    ASSERT_EQ(store->FindUser("a'b\"c", back), StoreStatus::Ok);
    EXPECT_EQ(back.nickname, sly);
    EXPECT_EQ(store->GetText("version"), std::string("1\0'2", 4));
}

TEST_P(Stores, ANicknameChangesAtMostOncePerInterval)
{
    auto store = Open();
    UserRecord u;
    ASSERT_EQ(store->CreateUser("tama", "h", u), StoreStatus::Ok);
    constexpr int64_t kDay = 24 * 60 * 60, t0 = 1'700'000'000;
    ASSERT_EQ(store->SetNickname(u.uniqueId, "first", t0, kDay), StoreStatus::Ok);
    struct Case {
        int64_t at;
        StoreStatus expected;
        const char* shown;
    };
    // Each row follows the one before it: a refusal leaves the time of the last change.
    const Case cases[] = {
        {t0 + kDay - 60, StoreStatus::TooSoon, "first"},  // 23 h 59 min later
        {t0 + kDay, StoreStatus::Ok, "at24h"},
        {t0 + kDay + 1, StoreStatus::TooSoon, "at24h"},
        {t0 + 2 * kDay, StoreStatus::Ok, "at48h"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store->SetNickname(u.uniqueId, c.shown, c.at, kDay), c.expected) << c.at - t0;
        UserRecord back;
        ASSERT_EQ(store->FindUser("tama", back), StoreStatus::Ok);
        EXPECT_EQ(back.nickname, c.shown) << c.at - t0;
    }
    EXPECT_EQ(store->SetNickname(u.uniqueId + 100, "nobody", t0, kDay), StoreStatus::NotFound);
}

TEST(SqliteStore, AStoreMadeBeforeTheNicknameTimeOpensAndKeepsItsUsers)
{
    TempDir dir;
    std::filesystem::create_directories(dir.path);
    {
        SqliteConnection old(SqliteStore::DatabaseFile(dir.path));
        ASSERT_TRUE(old.Exec("CREATE TABLE users(unique_id INTEGER PRIMARY KEY AUTOINCREMENT, player_id TEXT NOT NULL UNIQUE, "
                             "pw_hash TEXT NOT NULL, nickname TEXT NOT NULL, todohuken TEXT NOT NULL DEFAULT '', "
                             "player_point INTEGER NOT NULL DEFAULT 0, chara_hash INTEGER NOT NULL DEFAULT -1, "
                             "chara_type INTEGER NOT NULL DEFAULT 0, rate INTEGER NOT NULL DEFAULT 1500, "
                             "wincount INTEGER NOT NULL DEFAULT 0, losecount INTEGER NOT NULL DEFAULT 0, "
                             "is_gm INTEGER NOT NULL DEFAULT 0, ban_until INTEGER NOT NULL DEFAULT 0, "
                             "ban_by TEXT NOT NULL DEFAULT '', created_at INTEGER NOT NULL);"
                             "INSERT INTO users(player_id, pw_hash, nickname, created_at) VALUES('old', 'h', 'oldname', 1);"));
    }
    SqliteStore store(dir.path);
    UserRecord u;
    ASSERT_EQ(store.FindUser("old", u), StoreStatus::Ok);
    EXPECT_EQ(u.nickname, "oldname");
    EXPECT_EQ(store.SetNickname(u.uniqueId, "renamed", 1000, 86400), StoreStatus::Ok);
    EXPECT_EQ(store.SetNickname(u.uniqueId, "again", 1001, 86400), StoreStatus::TooSoon);
}

TEST_P(Stores, RankingsLeaveOutBannedAccounts)
{
    auto store = Open();
    for (int i = 0; i < 5; ++i) {
        UserRecord u;
        ASSERT_EQ(store->CreateUser("user" + std::to_string(i), "h", u), StoreStatus::Ok);
        ASSERT_EQ(store->ApplyBattle(u.uniqueId, {true, static_cast<int16_t>(1500 + i * 10), 0}), StoreStatus::Ok);
        for (int k = 0; k < 5 - i; ++k) store->ApplyBattle(u.uniqueId, {true, static_cast<int16_t>(1500 + i * 10), 0});
    }
    ASSERT_EQ(store->SetBan("user4", 2000, "gm"), StoreStatus::Ok);
    auto byRate = store->Ranking(RankingOrder::Rate, 3, 1000);
    ASSERT_EQ(byRate.size(), 3u);
    EXPECT_EQ(byRate[0].loginId, "user3");
    EXPECT_EQ(byRate[2].loginId, "user1");
    auto byWins = store->Ranking(RankingOrder::Wins, 10, 3000);  // the ban is over by then
    ASSERT_EQ(byWins.size(), 5u);
    EXPECT_EQ(byWins[0].loginId, "user0");
}

TEST(SessionTable, LiveExpiredAndUnknown)
{
    SessionTable t;
    UserRecord u;
    u.uniqueId = 7;
    u.loginId = "neko";
    Session s;
    ASSERT_EQ(t.Open(u, 1000, 120, s), StoreStatus::Ok);
    EXPECT_EQ(s.token.size(), 32u);
    Session other;
    EXPECT_EQ(t.Open(u, 1100, 120, other), StoreStatus::Exists) << "one live session per account";
    Session seen;
    EXPECT_EQ(t.Touch(s.token, 1100, 120, seen), SessionState::Live);
    EXPECT_EQ(t.Touch(s.token, 1220, 120, seen), SessionState::Live) << "each request extends the session";
    EXPECT_EQ(seen.loginId, "neko");
    EXPECT_EQ(t.Touch(s.token, 1341, 120, seen), SessionState::Expired);
    EXPECT_EQ(t.Touch(s.token, 1342, 120, seen), SessionState::Expired) << "an expired session stays expired";
    EXPECT_EQ(t.Touch("00000000000000000000000000000000", 1200, 120, seen), SessionState::Unknown);
    ASSERT_EQ(t.Open(u, 1400, 120, other), StoreStatus::Ok) << "a new login after expiry";
    t.CloseAllOf(7);
    EXPECT_EQ(t.Touch(other.token, 1401, 120, seen), SessionState::Unknown);
    EXPECT_EQ(t.Size(), 0u);
}

// A restarted web API still knows who was logged in; the file never holds a usable token.
TEST_P(Stores, SessionsOutliveAReopenAsTheyWereLeft)
{
    Session live, idle, closed, other;
    {
        auto store = Open();
        UserRecord a, b, c, d;
        ASSERT_EQ(store->CreateUser("neko01", "hash", a), StoreStatus::Ok);
        ASSERT_EQ(store->CreateUser("neko02", "hash", b), StoreStatus::Ok);
        ASSERT_EQ(store->CreateUser("neko03", "hash", c), StoreStatus::Ok);
        ASSERT_EQ(store->CreateUser("neko04", "hash", d), StoreStatus::Ok);
        ASSERT_EQ(store->OpenSession(a, 1000, 120, live), StoreStatus::Ok);
        ASSERT_EQ(store->OpenSession(b, 1000, 120, idle), StoreStatus::Ok);
        ASSERT_EQ(store->OpenSession(c, 1000, 120, closed), StoreStatus::Ok);
        ASSERT_EQ(store->OpenSession(d, 1000, 120, other), StoreStatus::Ok);
        Session seen;
        for (int64_t t = 1010; t <= 1200; t += 10) ASSERT_EQ(store->TouchSession(live.token, t, 120, seen), SessionState::Live);
        store->CloseSession(closed.token);
        store->CloseSessionsOf(d.uniqueId);
    }
    const std::string bytes = Contents();
    EXPECT_EQ(bytes.find(live.token), std::string::npos);

    auto reopened = Open();
    Session seen;
    EXPECT_EQ(reopened->TouchSession(live.token, 1250, 120, seen), SessionState::Live) << "its requests kept it alive";
    EXPECT_EQ(seen.loginId, "neko01");
    EXPECT_EQ(seen.token, live.token);
    EXPECT_EQ(reopened->TouchSession(idle.token, 1250, 120, seen), SessionState::Expired);
    EXPECT_EQ(reopened->TouchSession(closed.token, 1250, 120, seen), SessionState::Unknown);
    EXPECT_EQ(reopened->TouchSession(other.token, 1250, 120, seen), SessionState::Unknown);
}

TEST(LoginThrottle, TenFailuresLockTheIdForTheRestOfTheWindow)
{
    LoginThrottle t;
    const std::string from = "10.0.0.1";
    for (int i = 0; i < LoginThrottle::kMaxFailures; ++i) {
        EXPECT_FALSE(t.Blocked("neko", from, 100 + i));
        t.Failed("neko", from, 100 + i);
    }
    EXPECT_TRUE(t.Blocked("neko", from, 110));
    EXPECT_FALSE(t.Blocked("other", from, 110));
    EXPECT_TRUE(t.Blocked("neko", from, 100 + LoginThrottle::kWindowSeconds - 1));
    EXPECT_FALSE(t.Blocked("neko", from, 100 + LoginThrottle::kWindowSeconds)) << "the oldest failure has aged out";
}

TEST(LoginThrottle, FailuresFromOneAddressNeverLockAnother)
{
    LoginThrottle t;
    for (int i = 0; i < 3 * LoginThrottle::kMaxFailures; ++i) t.Failed("neko", "10.0.0.66", 100);
    EXPECT_TRUE(t.Blocked("neko", "10.0.0.66", 101));
    EXPECT_FALSE(t.Blocked("neko", "10.0.0.1", 101)) << "the owner, elsewhere";
    EXPECT_FALSE(t.Blocked("neko", "::1", 101));
}

TEST(Passwords, Argon2idRoundTripAndPool)
{
    PasswordCost cheap{1, 8 * 1024};
    auto hash = HashPassword("pass'word", cheap);
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->rfind("$argon2id$", 0), 0u);
    EXPECT_TRUE(VerifyPassword(*hash, "pass'word"));
    EXPECT_FALSE(VerifyPassword(*hash, "pass'wordx"));
    EXPECT_FALSE(VerifyPassword("not a hash", "x"));
    EXPECT_FALSE(NeedsRehash(*hash, cheap));
    EXPECT_TRUE(NeedsRehash(*hash, PasswordCost{2, 16 * 1024}));

    WorkerPool pool(1, 1);
    int ran = 0;
    EXPECT_TRUE(pool.Call([&] { ++ran; }));
    EXPECT_EQ(ran, 1);
}

TEST_P(Stores, RevocationLogAndWitnessedKillsSurviveAReopen)
{
    const int64_t now = std::time(nullptr);
    {
        auto store = Open();
        UserRecord a, b;
        ASSERT_EQ(store->CreateUser("aka01", "h", a), StoreStatus::Ok);
        ASSERT_EQ(store->CreateUser("kuro01", "h", b), StoreStatus::Ok);
        ASSERT_EQ(store->RevokeTickets("aka01", now - 5000), StoreStatus::Ok);
        ASSERT_EQ(store->SetBan("kuro01", now + 3600, "test"), StoreStatus::Ok);  // revokes as well
        ASSERT_EQ(store->SetBan("aka01", 0, "test"), StoreStatus::Ok);            // lifting revokes nothing
        const std::vector<WitnessedKillRecord> kills = {{"r-1", "部屋", "aka01", "kuro01", now},
                                                        {"r-2", "部屋", "", "kuro01", now}};
        auto outcomes = store->AddWitnessedKills(kills, true);
        ASSERT_EQ(outcomes.size(), 2u);
        EXPECT_TRUE(outcomes[0].applied);
        EXPECT_EQ(outcomes[0].killerRate, 1516);
        EXPECT_EQ(outcomes[0].victimPoints, 5u);
        EXPECT_TRUE(store->AddWitnessedKills(kills, true).empty()) << "a report sent again counts once";
    }
    auto store = Open();
    int64_t last = 0;
    auto all = store->RevocationsSince(0, 0, 100, last);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(last, all.back().seq);
    auto recent = store->RevocationsSince(0, now - 100, 100, last);
    ASSERT_EQ(recent.size(), 1u) << "older entries void nothing any more";
    EXPECT_EQ(recent[0].loginId, "kuro01");
    EXPECT_TRUE(store->RevocationsSince(last, 0, 100, last).empty());
    EXPECT_EQ(store->RevocationsSince(last + 50, 0, 100, last).size(), 2u) << "a cursor past the end reads from the start";
    EXPECT_GE(store->RevokedAt("kuro01"), now);
    EXPECT_EQ(store->RevokedAt("nobody"), 0);
    UserRecord u;
    ASSERT_EQ(store->FindUser("kuro01", u), StoreStatus::Ok);
    EXPECT_EQ(u.rate, 1484);
    EXPECT_EQ(u.loseCount, 2u) << "the death without a killer counts as a death";
    EXPECT_EQ(u.playerPoint, 5u);
}

TEST_P(Stores, FarmedPairsAddUpPerKillerAndVictimLatestFirst)
{
    const int64_t now = std::time(nullptr);
    {
        auto store = Open();
        ASSERT_EQ(store->AddFarmedKills({{"", "", "aka01", "kuro01", now - 10}, {"", "", "aka01", "kuro01", now - 5}}),
                  StoreStatus::Ok);
        ASSERT_EQ(store->AddFarmedKills({{"", "", "shiro01", "aka01", now}}), StoreStatus::Ok);
    }
    auto store = Open();
    const auto pairs = store->ListFarmedPairs(10);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].killer, "shiro01");
    EXPECT_EQ(pairs[1].killer, "aka01");
    EXPECT_EQ(pairs[1].victim, "kuro01");
    EXPECT_EQ(pairs[1].kills, 2u);
    EXPECT_EQ(pairs[1].lastAt, now - 5);
    EXPECT_EQ(store->ListFarmedPairs(1).size(), 1u);
}

// The judge's waiting claims and results: of one kind, oldest meets oldest, whichever comes
// first; a full queue refuses; a stale claim comes back once.
TEST_P(Stores, ClaimsMeetTheirWitnessedResultsOldestFirstAndStaleOnesComeBackOnce)
{
    auto store = Open();
    UserRecord a, b;
    ASSERT_EQ(store->CreateUser("aka01", "h", a), StoreStatus::Ok);
    ASSERT_EQ(store->CreateUser("kuro01", "h", b), StoreStatus::Ok);
    std::vector<ClaimMatch> matched;
    ASSERT_EQ(store->AddClaim({"aka01", true, 1516, 110, 1000, 1}, 4, matched), StoreStatus::Ok);
    EXPECT_TRUE(matched.empty()) << "no result yet";
    ASSERT_EQ(store->AddClaim({"aka01", false, 1490, 111, 1001, 1}, 4, matched), StoreStatus::Ok);
    ASSERT_EQ(store->AddClaim({"aka01", true, 1530, 220, 1002, 1}, 4, matched), StoreStatus::Ok);
    auto met = store->AddWitnessedResults({{"aka01", true, 1515, 109, 1100}, {"kuro01", false, 1485, 5, 1100}});
    ASSERT_EQ(met.size(), 1u);
    EXPECT_EQ(met[0].claim.rate, 1516) << "the oldest win claim";
    EXPECT_EQ(met[0].rate, 1515);
    EXPECT_EQ(met[0].points, 109u);
    met = store->AddWitnessedResults({{"aka01", true, 1531, 219, 1200}, {"aka01", false, 1489, 111, 1200}});
    ASSERT_EQ(met.size(), 2u);
    EXPECT_EQ(met[0].claim.rate, 1490) << "in the claims' order";
    EXPECT_EQ(met[1].claim.points, 220u);
    ASSERT_EQ(store->AddClaim({"kuro01", false, 1480, 5, 1300, 7}, 4, matched), StoreStatus::Ok);
    ASSERT_EQ(matched.size(), 1u) << "a result waits for its claim too";
    EXPECT_EQ(matched[0].rate, 1485);

    for (int i = 0; i < 4; ++i) ASSERT_EQ(store->AddClaim({"kuro01", true, 1, 1, 2000 + i, 9}, 4, matched), StoreStatus::Ok);
    EXPECT_EQ(store->AddClaim({"kuro01", true, 1, 1, 2010, 9}, 4, matched), StoreStatus::Exists);
    EXPECT_EQ(store->TakeStaleClaims(2002, 0).size(), 2u);
    EXPECT_TRUE(store->TakeStaleClaims(2002, 0).empty()) << "each once";
    EXPECT_EQ(store->TakeStaleClaims(9999, 9999).size(), 2u);
    EXPECT_TRUE(store->AddWitnessedResults({{"kuro01", true, 1, 1, 10000}}).empty());
}

// The recorded battles the room nodes tell of: the end note completes the start's, members
// add up, a late start note reopens nothing; reports keep the battle they point at.
TEST_P(Stores, BattlesListNewestFirstWithTheirMembersAndReportsKeepTheirs)
{
    const int64_t now = std::time(nullptr);
    {
        auto store = Open();
        const BattleRecord started{"b1", "部屋", "node-a:7701", now - 100, 0, {"aka01"}, "/d/b1.pbr"};
        ASSERT_EQ(store->AddBattles({started, {"b2", "二", "node-b:7701", now - 50, 0, {"kuro01"}, "/d/b2.pbr"}}),
                  StoreStatus::Ok);
        ASSERT_EQ(store->AddBattles({{"b1", "部屋", "node-a:7701", now - 100, now - 10, {"kuro01", "aka01"}, "/d/b1.pbr"}}),
                  StoreStatus::Ok);
        ASSERT_EQ(store->AddBattles({started}), StoreStatus::Ok);  // sent again after a lost answer
        ReportRecord r;
        r.reporterLogin = "aka01";
        r.title = "t";
        r.content = "c";
        r.createdAt = now;
        r.battle = "b1";
        ASSERT_EQ(store->AddReport(r), StoreStatus::Ok);
        ASSERT_EQ(store->AddWitnessedKills({{"r-1", "部屋", "aka01", "kuro01", now, "b1", 61'500}}, false).size(), 1u);
    }
    auto store = Open();
    const auto all = store->ListBattles("", 10);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].id, "b2");
    EXPECT_EQ(all[0].end, 0);
    EXPECT_EQ(all[1].id, "b1");
    EXPECT_EQ(all[1].room, "部屋");
    EXPECT_EQ(all[1].node, "node-a:7701");
    EXPECT_EQ(all[1].start, now - 100);
    EXPECT_EQ(all[1].end, now - 10);
    EXPECT_EQ(all[1].members, (std::vector<std::string>{"aka01", "kuro01"}));
    EXPECT_EQ(all[1].file, "/d/b1.pbr");
    struct Case {
        const char* member;
        std::vector<std::string> ids;
    };
    for (const Case& c : {Case{"kuro01", {"b2", "b1"}}, Case{"aka01", {"b1"}}, Case{"nobody", {}}}) {
        std::vector<std::string> ids;
        for (const auto& b : store->ListBattles(c.member, 10)) ids.push_back(b.id);
        EXPECT_EQ(ids, c.ids) << c.member;
    }
    EXPECT_EQ(store->ListBattles("", 1).size(), 1u);
    const auto reports = store->ListReports(5);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].battle, "b1");
}
