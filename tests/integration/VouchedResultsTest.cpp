// Battle results as the room service saw them: a death message it relays moves both
// records by the rating rule, which the record keeps; a device's own figures within a few
// points of the rule's are honest, and what a client claims on its own changes nothing and is
// shown to operators.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "common/Rating.h"
#include "tests/integration/FleetHarness.h"
#include "tests/integration/GameClient.h"
#include "tests/integration/RawRoomPeer.h"
#include "tests/integration/StoreBackends.h"
#include "tests/integration/WebApiTestServer.h"

using namespace testing_support;
using webapi_test::Post;
using webapi_test::RawLogin;
using webapi_test::RawTicket;

namespace {

constexpr const char* kVersion = "1.0.5";

std::string Claim(const webapi_test::Server& web, const std::string& cookie, bool win, int rate, uint64_t points)
{
    return Post(web.Port(), "/Pomtaro/updateAfterTheBattle.php",
                webapi_test::kKeyField + "&iswin=" + (win ? "0" : "1") + "&set_rate=" + std::to_string(rate) +
                    "&set_playerPoint=" + std::to_string(points),
                cookie)
        .body;
}

std::string Suspects(const webapi_test::Server& web)
{
    std::string out;
    EXPECT_EQ(web.Admin({"suspects"}, &out), 0);
    return out;
}

// Polls the operators' listing until it holds the text (claims wait a while for their kill).
bool Listed(const webapi_test::Server& web, const std::string& text)
{
    return PumpUntil([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); },
                     [&] { return Suspects(web).find(text) != std::string::npos; }, 40);
}

// kills, deaths, rate, points as stored.
std::vector<int64_t> Record(const webapi_test::Server& web, const std::string& id)
{
    nlohmann::json j = StoredPlayer(web, id);
    if (!j.is_object()) return {};
    return {j["kills"].get<int64_t>(), j["deaths"].get<int64_t>(), j["rate"].get<int64_t>(), j["points"].get<int64_t>()};
}

// Pumps both sides for a while, so that what was sent has arrived.
void Live(const std::function<void()>& pump, int ms = 1200)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool Eventually(const std::function<void()>& pump, const std::function<bool()>& ok)
{
    return PumpUntil(
        [&] {
            pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        },
        ok, 20);
}

}  // namespace

// Every test here runs on both stores.
class VouchedResults : public webapi_test::OnBothStores {};
POMTARO_ON_BOTH_STORES(VouchedResults);

TEST_P(VouchedResults, ClaimsWithoutAWitnessedKillChangeNothingAndShowUpForOperators)
{
    GameServers servers;
    const std::string cookie = RawLogin(*servers.web, "cheat01", "pw-cheat");
    ASSERT_FALSE(cookie.empty());
    EXPECT_EQ(Claim(*servers.web, cookie, true, 32767, 4294967295u), "ok") << "answered as a success";
    EXPECT_EQ(Claim(*servers.web, cookie, false, 32767, 4294967295u), "ok");
    const auto start = std::chrono::steady_clock::now();
    int answered = 0;
    for (int i = 0; i < 1000; ++i) answered += Claim(*servers.web, cookie, true, 1516 + i, 26 + i) == "ok";
    EXPECT_EQ(answered, 1000);
    std::printf("1000 forged wins in %.2f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());

    EXPECT_TRUE(Listed(*servers.web, "cheat01: ")) << Suspects(*servers.web);
    EXPECT_TRUE(Listed(*servers.web, "rate 32767 and 4294967295 points")) << Suspects(*servers.web);
    EXPECT_EQ(Record(*servers.web, "cheat01"), (std::vector<int64_t>{0, 0, 1500, 0}));
}

TEST_P(VouchedResults, ARelayedDeathMovesBothRecordsOncePerLife)
{
    GameServers servers;
    const std::string akaCookie = RawLogin(*servers.web, "aka01", "pw-aka");
    const std::string kuroCookie = RawLogin(*servers.web, "kuro01", "pw-kuro");
    RawRoomPeer aka(servers.room->Address(), "aka01", {}, kVersion, RawTicket(*servers.web, akaCookie));
    RawRoomPeer kuro(servers.room->Address(), "kuro01", {}, kVersion, RawTicket(*servers.web, kuroCookie));
    auto pump = [&] {
        aka.Pump();
        kuro.Pump();
    };
    ASSERT_TRUE(PumpUntil(pump, [&] { return aka.inLobby && kuro.inLobby; }));
    aka.CreateRoom("決戦");
    ASSERT_TRUE(PumpUntil(pump, [&] { return aka.number > 0; }));
    kuro.JoinRoom("決戦");
    ASSERT_TRUE(PumpUntil(pump, [&] { return kuro.number > 0; }));
    const int16_t a = static_cast<int16_t>(aka.number), k = static_cast<int16_t>(kuro.number);

    Live(pump);
    aka.Call("RPCShoot", common::CallTarget::All, {a, int16_t{1}, int16_t{0}, int64_t{0}, int64_t{0}, int16_t{5}});
    Live(pump, 200);  // the shot flies before the death
    kuro.Call("RPCDead", common::CallTarget::All, {k, a});
    // Equal rates: +16 and -16; points: the gain + 10, and 5.
    EXPECT_TRUE(Eventually(pump, [&] { return Record(*servers.web, "aka01") == std::vector<int64_t>{1, 0, 1516, 26}; }));
    EXPECT_EQ(Record(*servers.web, "kuro01"), (std::vector<int64_t>{0, 1, 1484, 5}));

    // A dead tank does not die again; after its respawn, a fall is a death without a killer.
    kuro.Call("RPCDead", common::CallTarget::All, {k, a});
    kuro.Call("RPCRespawn", common::CallTarget::All, {k, int64_t{0}});
    kuro.Call("RPCDead", common::CallTarget::All, {k, int16_t{-1}});
    EXPECT_TRUE(Eventually(pump, [&] { return Record(*servers.web, "kuro01") == std::vector<int64_t>{0, 2, 1484, 5}; }));
    EXPECT_EQ(Record(*servers.web, "aka01"), (std::vector<int64_t>{1, 0, 1516, 26}));

    // The killer's honest claim matches what was witnessed. The victim's device saw the
    // killer a point apart (two deaths that raced): honest, but the record keeps the rule's
    // rate. Its claim of a win answers nothing.
    EXPECT_EQ(Claim(*servers.web, akaCookie, true, 1516, 26), "ok");
    EXPECT_EQ(Claim(*servers.web, kuroCookie, false, 1483, 5), "ok");
    EXPECT_EQ(Claim(*servers.web, kuroCookie, true, 1500, 100), "ok");
    ASSERT_TRUE(Listed(*servers.web, "kuro01: "));
    EXPECT_EQ(Suspects(*servers.web).find("aka01:"), std::string::npos);
    EXPECT_EQ(Record(*servers.web, "kuro01"), (std::vector<int64_t>{0, 2, 1484, 5}));
    EXPECT_EQ(Record(*servers.web, "aka01"), (std::vector<int64_t>{1, 0, 1516, 26}));
}

TEST_P(VouchedResults, ClaimsWithinTheToleranceNeverReplaceTheRulesValues)
{
    GameServers servers;
    const std::string akaCookie = RawLogin(*servers.web, "aka02", "pw-aka");
    const std::string kuroCookie = RawLogin(*servers.web, "kuro02", "pw-kuro");
    RawRoomPeer aka(servers.room->Address(), "aka02", {}, kVersion, RawTicket(*servers.web, akaCookie));
    RawRoomPeer kuro(servers.room->Address(), "kuro02", {}, kVersion, RawTicket(*servers.web, kuroCookie));
    auto pump = [&] {
        aka.Pump();
        kuro.Pump();
    };
    ASSERT_TRUE(PumpUntil(pump, [&] { return aka.inLobby && kuro.inLobby; }));
    aka.CreateRoom("許容");
    ASSERT_TRUE(PumpUntil(pump, [&] { return aka.number > 0; }));
    kuro.JoinRoom("許容");
    ASSERT_TRUE(PumpUntil(pump, [&] { return kuro.number > 0; }));
    const int16_t a = static_cast<int16_t>(aka.number), k = static_cast<int16_t>(kuro.number);

    // Each kill both devices claim the rule's values plus the tolerance; before, the record
    // took them and drifted further from the rule with every kill.
    int16_t akaRate = 1500, kuroRate = 1500;
    int64_t akaPoints = 0, kuroPoints = 0;
    for (int kill = 1; kill <= 3; ++kill) {
        Live(pump);
        aka.Call("RPCShoot", common::CallTarget::All, {a, int16_t(kill), int16_t{0}, int64_t{0}, int64_t{0}, int16_t{5}});
        Live(pump, 200);  // the shot flies before the death
        kuro.Call("RPCDead", common::CallTarget::All, {k, a});
        const common::KillRating r = common::RateKill(akaRate, kuroRate);
        akaRate = r.killerRate;
        kuroRate = r.victimRate;
        akaPoints += common::kKillPoints + r.gain;
        kuroPoints += common::kDeathPoints;
        ASSERT_TRUE(Eventually(pump, [&] {
            return Record(*servers.web, "aka02") == std::vector<int64_t>{kill, 0, akaRate, akaPoints};
        })) << "kill " << kill;
        EXPECT_EQ(Claim(*servers.web, akaCookie, true, akaRate + 4, akaPoints + 4), "ok");
        EXPECT_EQ(Claim(*servers.web, kuroCookie, false, kuroRate + 4, kuroPoints + 4), "ok");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kuro.Call("RPCRespawn", common::CallTarget::All, {k, int64_t{0}});
        EXPECT_EQ(Record(*servers.web, "aka02"), (std::vector<int64_t>{kill, 0, akaRate, akaPoints}));
        EXPECT_EQ(Record(*servers.web, "kuro02"), (std::vector<int64_t>{0, kill, kuroRate, kuroPoints}));
    }
    // Honest within the tolerance: neither is listed.
    const std::string listed = Suspects(*servers.web);
    EXPECT_EQ(listed.find("aka02:"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("kuro02:"), std::string::npos) << listed;
}

namespace {

// Two members of one new room, as the farm's two accounts.
struct Pair {
    explicit Pair(GameServers& servers, const std::string& killer, const std::string& victim, const std::string& room)
        : killerCookie(RawLogin(*servers.web, killer, "pw-" + killer)),
          victimCookie(RawLogin(*servers.web, victim, "pw-" + victim)),
          a(servers.room->Address(), killer, {}, kVersion, RawTicket(*servers.web, killerCookie)),
          k(servers.room->Address(), victim, {}, kVersion, RawTicket(*servers.web, victimCookie))
    {
        EXPECT_TRUE(PumpUntil(pump, [&] { return a.inLobby && k.inLobby; }));
        a.CreateRoom(room);
        EXPECT_TRUE(PumpUntil(pump, [&] { return a.number > 0; }));
        k.JoinRoom(room);
        EXPECT_TRUE(PumpUntil(pump, [&] { return k.number > 0; }));
        an = static_cast<int16_t>(a.number);
        kn = static_cast<int16_t>(k.number);
    }
    void Shoot(int64_t from = 0)
    {
        a.Call("RPCShoot", common::CallTarget::All, {an, int16_t{1}, int16_t{0}, from, from, int16_t{5}});
        Live(pump, 200);  // the shot flies before the death
    }
    void Die()
    {
        k.Call("RPCDead", common::CallTarget::All, {kn, an});
        k.Call("RPCRespawn", common::CallTarget::All, {kn, int64_t{0}});
        Live(pump, 200);
    }

    std::string killerCookie, victimCookie;
    RawRoomPeer a, k;
    int16_t an = 0, kn = 0;
    std::function<void()> pump = [this] {
        a.Pump();
        k.Pump();
    };
};

}  // namespace

namespace {

// The id of the account's recorded battle in that room, once the web API has heard of it.
std::string BattleIn(const webapi_test::Server& web, const std::string& account, const std::string& room)
{
    std::string id;
    PumpUntil([] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }, [&] {
        std::string out;
        if (web.Admin({"battles", account}, &out) != 0) return false;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            const auto j = nlohmann::json::parse(line);
            if (j["room"] == room) id = j["id"];
        }
        return !id.empty();
    }, 40);
    return id;
}

}  // namespace

TEST(VouchedResults, AnImplausibleKillIsOnlyADeath)
{
    GameServers servers;
    Pair p(servers, "aka04", "kuro04", "農場");
    Live(p.pump);
    p.Die();  // no shot of the killer
    Live(p.pump);
    p.Shoot(int64_t{20000});  // 200 units from the victim's place
    p.Die();
    p.Shoot(int64_t{1000});
    p.Die();  // a shot near enough, but the victim had just respawned
    EXPECT_TRUE(Eventually(p.pump, [&] { return Record(*servers.web, "kuro04") == std::vector<int64_t>{0, 3, 1500, 0}; }));
    EXPECT_EQ(Record(*servers.web, "aka04"), (std::vector<int64_t>{0, 0, 1500, 0}));
    // Near enough, after a while alive: a kill.
    Live(p.pump);
    p.Die();
    EXPECT_TRUE(Eventually(p.pump, [&] { return Record(*servers.web, "aka04") == std::vector<int64_t>{1, 0, 1516, 26}; }));
}

TEST(VouchedResults, KillsOfOneVictimByOneKillerCountAFewTimesThenShowUpForOperators)
{
    GameServers servers;
    Pair p(servers, "aka05", "kuro05", "農場");
    for (int i = 0; i < 5; ++i) {
        Live(p.pump);
        p.Shoot();
        p.Die();
    }
    Live(p.pump);
    // Three kills count; the rest move neither record.
    EXPECT_TRUE(Listed(*servers.web, "aka05 killed kuro05: 2 kills past the pair's bound, not counted"))
        << Suspects(*servers.web);
    EXPECT_EQ(Record(*servers.web, "aka05")[0], 3);
    EXPECT_EQ(Record(*servers.web, "kuro05")[1], 3);
    // With the battle of the last one and the time in it, a few seconds in.
    const std::string battle = BattleIn(*servers.web, "aka05", "農場");
    ASSERT_FALSE(battle.empty());
    const std::string listed = Suspects(*servers.web);
    const size_t at = listed.find("aka05 killed kuro05: ");
    const std::string line = listed.substr(at, listed.find('\n', at) - at);
    EXPECT_NE(line.find("; battle " + battle + " at 0:"), std::string::npos) << listed;
}


// A suspect's listing points at the battle of the claim that went past the kill, not at
// whatever the account played since.
TEST_P(VouchedResults, ASuspectPointsAtTheBattleOfItsClaim)
{
    GameServers servers;
    {
        Pair p(servers, "aka03", "kuro03", "一戦目");
        Live(p.pump);
        p.Shoot();
        p.Die();
        ASSERT_TRUE(Eventually(p.pump, [&] { return Record(*servers.web, "kuro03")[1] == 1; }));
        const std::vector<int64_t> kuro = Record(*servers.web, "kuro03");
        EXPECT_EQ(Claim(*servers.web, p.victimCookie, false, int(kuro[2]) + 100, uint64_t(kuro[3])), "ok");
        ASSERT_TRUE(Listed(*servers.web, "kuro03: 0 claims no kill or death answered, 1 with another rate"))
            << Suspects(*servers.web);
    }
    const std::string first = BattleIn(*servers.web, "kuro03", "一戦目");
    ASSERT_FALSE(first.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // a later start than the first's
    ASSERT_TRUE(MeetAndPart(servers.room->Address(), "二戦目", "kuro03", "shiro03"));
    const std::string second = BattleIn(*servers.web, "kuro03", "二戦目");
    ASSERT_FALSE(second.empty());

    const std::string listed = Suspects(*servers.web);
    const size_t at = listed.find("kuro03: ");
    ASSERT_NE(at, std::string::npos) << listed;
    const std::string line = listed.substr(at, listed.find('\n', at) - at);
    EXPECT_NE(line.find("; battle " + first + " at 0:"), std::string::npos) << listed;
    EXPECT_EQ(line.find(second), std::string::npos) << listed;
}
