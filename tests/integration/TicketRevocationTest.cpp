// A ban, a logout and an expired session reach the room and chat services as separate
// processes: the account's sessions there end, and its old ticket opens nothing again,
// also on a room service started after the ban.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/net/ChatClient.h"
#include "tests/integration/GameClient.h"
#include "tests/integration/RawRoomPeer.h"
#include "tests/integration/StoreBackends.h"
#include "tests/integration/WebApiTestServer.h"
#include "tests/support/PostgresCluster.h"

using namespace testing_support;
using webapi_test::Post;
using webapi_test::RawLogin;
using webapi_test::RawTicket;

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kVersion = "1.0.5";
// Generous: a loaded machine is slow; the real figure is printed and kept in the notes.
constexpr double kDeadline = 10;

class Chatter : public engine::net::ChatListener {
public:
    Chatter(const std::string& address, const std::string& login, const std::string& ticket)
        : client(this, engine::net::Transport::CreateEnet(10000))
    {
        client.Connect(address, "pomtaro-chat", kVersion, login, ticket);
    }
    void OnConnected() override { connected = true; }
    void OnConnectFailed(engine::net::ChatReason r) override { failure = r; }
    void OnDisconnected() override { disconnected = true; }

    engine::net::ChatClient client;
    bool connected = false, disconnected = false;
    // Empty until a connection attempt fails, so it serves both as "has been refused" and as the
    // reason.
    std::optional<engine::net::ChatReason> failure;
};

// One account with a room session (in a room) and a chat session on one ticket.
struct Sessions {
    RawRoomPeer room;
    Chatter chat;
    Sessions(const GameServers& s, const std::string& login, const std::string& ticket)
        : room(s.room->Address(), login, {}, kVersion, ticket), chat(s.chat->Address(), login, ticket)
    {
    }
    // Drives both connections in each step. If only one were pumped, the end of the other would go
    // unnoticed and Closed() would never hold.
    void Pump()
    {
        room.Pump();
        chat.client.Service(0);
    }
    // A room number above 0 means the peer is inside a room, not merely in the lobby. The
    // disconnect flags are needed as well, since the signs of a successful start remain after the
    // end.
    bool Open() const { return room.number > 0 && chat.connected && !room.disconnected && !chat.disconnected; }
    bool Closed() const { return room.disconnected && chat.disconnected; }
};

// Works in two stages, as a room can be asked for only once the lobby is reached. The chat may
// connect during either stage; the second wait covers it. Returns false if a stage runs out of
// time.
bool BothOpen(Sessions& s)
{
    s.room.Pump();
    if (!PumpUntil([&] { s.Pump(); }, [&] { return s.room.inLobby; })) return false;
    // The object's address makes the room name differ between Sessions alive at once, as when a
    // test opens a second one beside the ended first.
    s.room.CreateRoom("部屋-" + std::to_string(reinterpret_cast<uintptr_t>(&s)));
    return PumpUntil([&] { s.Pump(); }, [&] { return s.Open(); });
}

// The time it took for both sessions to be ended by the services; negative when they were not.
double SecondsUntilClosed(Sessions& s, double deadline = kDeadline)
{
    const auto start = Clock::now();
    // Callers test for >= 0, because sessions that were already closed give a time close to zero,
    // which still counts as success.
    if (!PumpUntil([&] { s.Pump(); }, [&] { return s.Closed(); }, deadline)) return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The ticket opens neither service now.
void ExpectRefused(const GameServers& servers, const ServerProcess& room, const std::string& login,
                   const std::string& ticket)
{
    // The room service is a parameter so that a second one can be tried too; the chat service is
    // always the one in servers. Both attempts are fresh connections with the old ticket.
    RawRoomPeer again(room.Address(), login, {}, kVersion, ticket);
    Chatter chat(servers.chat->Address(), login, ticket);
    EXPECT_TRUE(PumpUntil(
        [&] {
            again.Pump();
            chat.client.Service(0);
        },
        [&] { return again.refused && chat.failure; }));
    // The reason matters, not just the failure: a service that is down or a version mismatch must
    // not pass for a revoked ticket.
    EXPECT_EQ(again.refused, common::room::Reason::BadTicket);
    EXPECT_EQ(chat.failure, common::chat::Reason::BadTicket);
    EXPECT_FALSE(again.welcomed);
}

}  // namespace

// Every test here runs on both stores.
class TicketRevocation : public webapi_test::OnBothStores {};
POMTARO_ON_BOTH_STORES(TicketRevocation);

TEST_P(TicketRevocation, AGameMastersBanEndsTheSessionsAndTheTicketEvenOnARestartedRoomService)
{
    GameServers servers;
    const std::string gm = RawLogin(*servers.web, "gm01", "pw-gm");
    ASSERT_EQ(servers.web->Admin({"gm", "gm01", "on"}), 0);
    const std::string cookie = RawLogin(*servers.web, "bad01", "pw-bad");
    const std::string ticket = RawTicket(*servers.web, cookie);
    ASSERT_NE(ticket.find(':'), std::string::npos) << ticket;
    Sessions s(servers, "bad01", ticket);
    ASSERT_TRUE(BothOpen(s));

    ASSERT_EQ(Post(servers.web->Port(), "/Pomtaro/execBan.php",
                   webapi_test::kKeyField + "&userID=bad01&bantime=2099-01-01%2000%3A00%3A00", gm)
                  .body,
              "ok");
    const double took = SecondsUntilClosed(s);
    EXPECT_GE(took, 0) << "the ban ends both sessions";
    std::printf("ban to both sessions ended: %.3f s\n", took);
    EXPECT_EQ(s.room.refused, common::room::Reason::BadTicket);
    ExpectRefused(servers, *servers.room, "bad01", ticket);

    // A room service started after the ban knows it before it lets anyone in.
    ServerProcess restarted("room", LinkedTo(*servers.web));
    ExpectRefused(servers, restarted, "bad01", ticket);
}

TEST_P(TicketRevocation, PomtaroAdminsBanSendsAPlayerInBattleToTheLoginWithTheBanAndItsEnd)
{
    GameServers servers;
    GameClient c(servers.ClientSettings());
    ASSERT_TRUE(c.WaitLoginMain());
    ASSERT_TRUE(c.LogIn("bad02", "pw-bad"));
    ASSERT_TRUE(c.WaitLobbyMain() && c.Click("ButtonCreateRoom") && c.WaitPopup("ルーム作成"));
    ASSERT_TRUE(c.Type("InputRoomName", "決戦") && c.ClosePopup("ButtonYES"));
    ASSERT_TRUE(c.WaitFor([] { return engine::Engine::Current().SceneName() == "inGame"; }));

    ASSERT_EQ(servers.web->Admin({"ban", "bad02", "2099-01-01 00:00:00"}), 0);
    EXPECT_TRUE(c.WaitFor([] { return engine::Engine::Current().SceneName() == "login"; }, kDeadline));
    // The ban, with its end, in place of the lost connection it caused; it stays until closed.
    const std::string ban = "このIDはゲームの利用を制限されています。\n2099-01-01 00:00:00まで";
    ASSERT_TRUE(c.WaitPopup(ban)) << testing::PrintToString(c.Popups());
    c.FastForward(5);
    EXPECT_EQ(c.Popups(), std::vector<std::string>{ban});
    EXPECT_EQ(c.LoginState(), "PopWait");
    ASSERT_TRUE(c.ClosePopup());
    EXPECT_TRUE(c.WaitLoginMain());
}

TEST_P(TicketRevocation, LogoutEndsTheSessionsAndOnlyTheNextLoginsTicketOpensThemAgain)
{
    GameServers servers;
    std::string cookie = RawLogin(*servers.web, "neko01", "pw-neko");
    const std::string ticket = RawTicket(*servers.web, cookie);
    Sessions s(servers, "neko01", ticket);
    ASSERT_TRUE(BothOpen(s));

    ASSERT_EQ(Post(servers.web->Port(), "/Pomtaro/logout.php", webapi_test::kKeyField, cookie).body, "ok");
    EXPECT_GE(SecondsUntilClosed(s), 0) << "the logout ends both sessions";
    ExpectRefused(servers, *servers.room, "neko01", ticket);

    // Logged in again within the same second: the new ticket is not caught by the old revocation.
    cookie = RawLogin(*servers.web, "neko01", "pw-neko");
    Sessions again(servers, "neko01", RawTicket(*servers.web, cookie));
    EXPECT_TRUE(BothOpen(again));
}

TEST_P(TicketRevocation, AnExpiredSessionsTicketIsRevoked)
{
    GameServers servers(std::map<std::string, std::string>{{"session_timeout", "4"}});
    const std::string cookie = RawLogin(*servers.web, "neko02", "pw-neko");
    const std::string ticket = RawTicket(*servers.web, cookie);
    Sessions s(servers, "neko02", ticket);
    ASSERT_TRUE(BothOpen(s));
    EXPECT_GE(SecondsUntilClosed(s, 30), 0) << "nothing keeps the web session alive";
    ExpectRefused(servers, *servers.room, "neko02", ticket);
}

TEST_P(TicketRevocation, AGameMasterMadeOrdinaryLosesTheTicketThatStillSaysGameMaster)
{
    GameServers servers;
    std::string cookie = RawLogin(*servers.web, "gm02", "pw-gm");
    ASSERT_EQ(servers.web->Admin({"gm", "gm02", "on"}), 0);
    const std::string ticket = RawTicket(*servers.web, cookie);
    ASSERT_NE(ticket.find(":1:"), std::string::npos) << "the ticket names the game master";
    Sessions s(servers, "gm02", ticket);
    ASSERT_TRUE(BothOpen(s));

    ASSERT_EQ(servers.web->Admin({"gm", "gm02", "off"}), 0);
    EXPECT_GE(SecondsUntilClosed(s), 0);
    ExpectRefused(servers, *servers.room, "gm02", ticket);
    const std::string fresh = RawTicket(*servers.web, cookie);
    EXPECT_NE(fresh.find(":0:"), std::string::npos) << fresh;
    Sessions again(servers, "gm02", fresh);
    EXPECT_TRUE(BothOpen(again));
}

// Two web API nodes on one PostgreSQL store, the room and chat services linked to the first:
// a session made on the second works on the first, the first sees it as "already logged in",
// and a ban through the second ends the sessions that the first one's services hold.
TEST(TicketRevocationAcrossNodes, ASessionAndABanOnOneNodeReachTheServicesLinkedToTheOther)
{
    const std::string url = testing_support::SharedPostgres().NewDatabase("nodes");
    GameServers servers(std::map<std::string, std::string>{{"store_url", url}});
    webapi_test::Server other(std::map<std::string, std::string>{{"store_url", url}});

    const std::string gm = RawLogin(other, "gm01", "pw-gm");
    ASSERT_EQ(other.Admin({"gm", "gm01", "on"}), 0);
    std::string body;
    const std::string cookie = RawLogin(other, "bad01", "pw-bad", &body);
    ASSERT_EQ(body, "newIDcreate");
    RawLogin(*servers.web, "bad01", "pw-bad", &body);
    EXPECT_EQ(body, "error_loginTime") << "the first node sees the session made on the second";
    const auto data = Post(servers.web->Port(), "/Pomtaro/userData.php", webapi_test::kKeyField, cookie);
    EXPECT_NE(data.body.find("\"player_id\":\"bad01\""), std::string::npos) << data.body;

    const std::string ticket = RawTicket(*servers.web, cookie);
    ASSERT_NE(ticket.find(':'), std::string::npos) << ticket;
    Sessions s(servers, "bad01", ticket);
    ASSERT_TRUE(BothOpen(s));
    ASSERT_EQ(Post(other.Port(), "/Pomtaro/execBan.php",
                   webapi_test::kKeyField + "&userID=bad01&bantime=2099-01-01%2000%3A00%3A00", gm)
                  .body,
              "ok");
    const double took = SecondsUntilClosed(s);
    EXPECT_GE(took, 0) << "the ban on the other node ends both sessions";
    std::printf("ban on another node to both sessions ended: %.3f s\n", took);
    ExpectRefused(servers, *servers.room, "bad01", ticket);
}
