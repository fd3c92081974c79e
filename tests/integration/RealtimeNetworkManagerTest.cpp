// The connection manager in a real headless engine against the real room and chat services.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Registry.h"
#include "engine/net/ChatClient.h"
#include "engine/net/RoomClient.h"
#include "engine/net/RoomConnection.h"
#include "engine/net/RoomView.h"
#include "engine/platform/ClientEngine.h"
#include "game/foundation/MySceneManager.h"
#include "game/online/ChatMessageParser.h"
#include "game/online/ChatUIManagement.h"
#include "game/online/RealtimeNetworkManager.h"
#include "game/scenes/GameScenes.h"
#include "game/web/LoginScene.h"
#include "tests/integration/ProcessHarness.h"

using namespace game;
using Err = RealtimeNetworkManager::eErrorState;
using testing_support::PumpUntil;
using testing_support::ServerProcess;
using testing_support::SignedTicket;

namespace {

// Counts the calls it receives through its object's RoomView.
class JumpCounter : public Component {
public:
    // Registers the handler under the name that the host passes to Call, so jumps shows whether
    // and how often a remote call was dispatched.
    void Awake() override
    {
        RegisterMethod("RPCJump", [this](const common::ValueList&) { ++jumps; });
    }
    int jumps = 0;
};

class RealtimeNetworkManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        room = std::make_unique<ServerProcess>("room");
        chat = std::make_unique<ServerProcess>("chat");
        Scenes::Register("testLobby", [] { GameObject::Create("lobby camera"); });
    }
    // The engine goes first, while both services still run; the fixture's members, and with them
    // the server processes, are destroyed only afterwards.
    void TearDown() override { engine.reset(); }

    void MakeClient(const std::string& login, const std::string& peerTimeout = "10")
    {
        EngineOptions o;
        o.settings.Set(common::setting::room_address, room->Address());
        o.settings.Set(common::setting::chat_address, chat->Address());
        o.settings.Set(common::setting::peer_timeout, peerTimeout);
        // A client counts a silent service lost after as long, and tries it again as long.
        o.settings.Set(common::setting::lost_after_ms, std::to_string(std::stoi(peerTimeout) * 1000));
        o.settings.Set(common::setting::seat_ttl, peerTimeout);
        o.randomSeed = 7;
        engine = std::make_unique<ClientEngine>(std::move(o));
        RegisterGameScenes();
        ASSERT_TRUE(engine->LoadSceneNow("testLobby"));
        GameObject::Create("RealtimeNetworkManager")->AddComponentWith<RealtimeNetworkManager>([](auto& m) {
            m._dontDestroyOnLoad = true;
        });
        GameObject::Create("MySceneManager")->AddComponentWith<MySceneManager>([](auto& m) { m._dontDestroyOnLoad = true; });
        RealtimeNetworkManager::SetRealtimeTicket(SignedTicket(login));
        LoginScene::SetDisconnectFlag(false);
        Step();
    }
    void Step()
    {
        engine->Step(1.0f / 30.0f);
        for (auto* c : raw) c->Service(0);
        for (auto* c : rawChat) c->Service(0);
    }
    template <class F> bool StepUntil(F&& f) { return PumpUntil([this] { Step(); }, f); }
    bool Finish() { return StepUntil([] { return !RealtimeNetworkManager::IsBusy(); }); }
    void ConnectLobbyAndChat()
    {
        ASSERT_TRUE(RealtimeNetworkManager::StartConnectionToLobby());
        ASSERT_TRUE(Finish());
        ASSERT_EQ(RealtimeNetworkManager::GetLastError(), Err::None);
        ASSERT_TRUE(RealtimeNetworkManager::StartConnectionToChat());
        ASSERT_TRUE(Finish());
        ASSERT_EQ(RealtimeNetworkManager::GetLastError(), Err::None);
    }

    // A bare room client as neko01 that has created its own room; Step services it.
    void HostRoom(engine::net::RoomClient& host, const std::string& name, const common::PropertyMap& properties,
                  const std::vector<std::string>& lobbyKeys, const std::string& password)
    {
        // Listed before connecting, because the waits below rely on Step to service this client.
        // The host signs in as neko01, so tests that use it give the manager another login.
        raw.push_back(&host);
        ASSERT_TRUE(host.Connect(room->Address(), "pomtaro-room", RealtimeNetworkManager::t_networkVersion,
                                 SignedTicket("neko01")));
        ASSERT_TRUE(StepUntil([&] { return host.InLobby(); }));
        ASSERT_TRUE(host.CreateRoom(name, 16, properties, lobbyKeys, password));
        ASSERT_TRUE(StepUntil([&] { return host.InRoom(); }));
    }

    std::unique_ptr<ServerProcess> room, chat;
    std::unique_ptr<ClientEngine> engine;
    // Plain pointers to clients that live in the test body. They dangle once the test returns, so
    // no Step may run after that; TearDown runs none.
    std::vector<engine::net::RoomClient*> raw;
    std::vector<engine::net::ChatClient*> rawChat;
};

}  // namespace

TEST_F(RealtimeNetworkManagerTest, JobsRefuseWhileBusyAndFinishAtOnceWhenAlreadyConnected)
{
    MakeClient("neko01");
    EXPECT_FALSE(RealtimeNetworkManager::CreateRoom("r", "", -1, 1)) << "not connected";
    EXPECT_FALSE(RealtimeNetworkManager::JoinRoom("r"));
    EXPECT_FALSE(RealtimeNetworkManager::IsBusy());

    ASSERT_TRUE(RealtimeNetworkManager::StartConnectionToLobby());
    EXPECT_FALSE(RealtimeNetworkManager::StartConnectionToChat());
    EXPECT_FALSE(RealtimeNetworkManager::ChangeChatChannel("x"));
    EXPECT_FALSE(RealtimeNetworkManager::StartConnectionToLobby());
    EXPECT_TRUE(RealtimeNetworkManager::IsBusy()) << "the running job is untouched";
    ASSERT_TRUE(Finish());
    EXPECT_EQ(RealtimeNetworkManager::GetLastError(), Err::None);
    EXPECT_EQ(engine::net::RoomConnection::Client().LocalPlayerName(), "neko01");

    // Already in the lobby, already connected to chat: one frame each, no reconnect.
    ASSERT_TRUE(RealtimeNetworkManager::StartConnectionToLobby());
    Step();
    EXPECT_FALSE(RealtimeNetworkManager::IsBusy());
    ASSERT_TRUE(RealtimeNetworkManager::StartConnectionToChat());
    ASSERT_TRUE(Finish());
    EXPECT_TRUE(RealtimeNetworkManager::IsConnectedChatServer());
    ASSERT_TRUE(RealtimeNetworkManager::StartConnectionToChat());
    Step();
    EXPECT_FALSE(RealtimeNetworkManager::IsBusy());
    EXPECT_EQ(RealtimeNetworkManager::GetLastError(), Err::None);

    // A first channel is subscribed directly; a second one replaces it.
    ASSERT_TRUE(RealtimeNetworkManager::ChangeChatChannel("lobby1"));
    ASSERT_TRUE(Finish());
    EXPECT_EQ(RealtimeNetworkManager::GetLastError(), Err::None);
    EXPECT_EQ(RealtimeNetworkManager::GetCurrentChatChannel(), "lobby1");
    ASSERT_TRUE(RealtimeNetworkManager::ChangeChatChannel("lobby2"));
    ASSERT_TRUE(Finish());
    EXPECT_EQ(RealtimeNetworkManager::GetCurrentChatChannel(), "lobby2");
}

TEST_F(RealtimeNetworkManagerTest, SubscribeNotConfirmedWithinFiveSecondsFails)
{
    MakeClient("neko01");
    ConnectLobbyAndChat();
    // A frozen process keeps its socket and merely stops answering, so the job runs into its own
    // time limit instead of a lost connection.
    chat->Freeze();
    ASSERT_TRUE(RealtimeNetworkManager::ChangeChatChannel("lobby1"));
    // Game time, not wall time: 4.5 s of frames still wait, past 5 s the job gives up.
    for (int i = 0; i < 135; ++i) Step();
    EXPECT_TRUE(RealtimeNetworkManager::IsBusy());
    // 135 frames made 4.5 s; these 20 bring the total to 155 / 30, about 5.17 s, just past the
    // limit.
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_FALSE(RealtimeNetworkManager::IsBusy());
    EXPECT_EQ(RealtimeNetworkManager::GetLastError(), Err::OnChatChannelChangeFailed);
    EXPECT_EQ(RealtimeNetworkManager::GetCurrentChatChannel(), "");
    // The late confirmation still counts.
    chat->Thaw();
    ASSERT_TRUE(StepUntil([] { return RealtimeNetworkManager::GetCurrentChatChannel() == "lobby1"; }));
    // The late success also clears the OnChatChannelChangeFailed seen above.
    EXPECT_EQ(RealtimeNetworkManager::GetLastError(), Err::None);
}

TEST_F(RealtimeNetworkManagerTest, RoomsWithPasswordsAndThePausedDispatch)
{
    MakeClient("neko02");
    engine::net::RoomClient host(engine::net::Transport::CreateEnet(10000));
    ASSERT_NO_FATAL_FAILURE(HostRoom(host, "locked", {{"p", std::string()}}, {"p"}, "pw"));

    ASSERT_TRUE(RealtimeNetworkManager::StartConnectionToLobby());
    ASSERT_TRUE(Finish());
    EXPECT_EQ(RealtimeNetworkManager::GetShortRealtimePlayerID(), -1);
    ASSERT_TRUE(RealtimeNetworkManager::JoinRoom("locked", "nope"));
    ASSERT_TRUE(Finish());
    EXPECT_EQ(RealtimeNetworkManager::GetLastError(), Err::OnRealtimeJoinRoomFailed);
    EXPECT_EQ(RealtimeNetworkManager::GetLastRoomFailReason(), engine::net::RoomReason::WrongPassword);
    ASSERT_TRUE(RealtimeNetworkManager::CreateRoom("locked", "", -1, 1));
    ASSERT_TRUE(Finish());
    EXPECT_EQ(RealtimeNetworkManager::GetLastError(), Err::OnRealtimeCreateRoomFailed);

    ASSERT_TRUE(RealtimeNetworkManager::SetPlayerDataForRealtimePlayer("しろ", "neko02", 1, 1500, 10, 3));
    ASSERT_TRUE(RealtimeNetworkManager::JoinRoom("locked", "pw"));
    ASSERT_TRUE(Finish());
    ASSERT_EQ(RealtimeNetworkManager::GetLastError(), Err::None);
    EXPECT_EQ(RealtimeNetworkManager::GetShortRealtimePlayerID(), 2);
    ASSERT_TRUE(StepUntil([&] { return host.FindPlayer(2); }));
    EXPECT_EQ(std::get<int32_t>(host.FindPlayer(2)->properties.at("w")), 10);

    auto* endpoint = GameObject::Create("PlayerManager");
    endpoint->AddComponent<engine::net::RoomView>();
    auto* counter = endpoint->AddComponent<JumpCounter>();
    ASSERT_TRUE(host.Call("RPCJump", common::CallTarget::All, {int16_t(1)}));
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_EQ(counter->jumps, 0) << "nothing is dispatched until the battle scene resumes";
    engine::net::RoomConnection::Client().SetMessageQueueRunning(true);
    ASSERT_TRUE(StepUntil([&] { return counter->jumps == 1; }));
}

TEST_F(RealtimeNetworkManagerTest, ChatTextsAreBelievedOnlyAsFarAsTheirStamp)
{
    MakeClient("neko01");
    GameObject::Create("chat")->AddComponent<ChatUIManagement>();
    ConnectLobbyAndChat();
    ASSERT_TRUE(RealtimeNetworkManager::ChangeChatChannel("lobby1"));
    ASSERT_TRUE(Finish());

    struct Quiet : engine::net::ChatListener {
        bool ok = false, sub = false;
        void OnConnected() override { ok = true; }
        void OnSubscribed(const std::vector<std::string>&, const std::vector<bool>&) override { sub = true; }
    } la, lb;
    engine::net::ChatClient impostor(&la, engine::net::Transport::CreateEnet(10000)),
        gm(&lb, engine::net::Transport::CreateEnet(10000));
    rawChat = {&impostor, &gm};
    ASSERT_TRUE(impostor.Connect(chat->Address(), "pomtaro-chat", "1.0.5", "neko02", SignedTicket("neko02")));
    ASSERT_TRUE(gm.Connect(chat->Address(), "pomtaro-chat", "1.0.5", "master", SignedTicket("master", true)));
    ASSERT_TRUE(StepUntil([&] { return la.ok && lb.ok; }));
    impostor.Subscribe({"lobby1"});
    gm.Subscribe({"lobby1"});
    ASSERT_TRUE(StepUntil([&] { return la.sub && lb.sub; }));

    auto text = [](const std::string& login, int isGm, const std::string& words) {
        return ChatMessageParser::Parse("ねこ", login, words, 1, 2, -1, 0, 1500, isGm);
    };
    impostor.PublishMessage("lobby1", text("neko01", 1, "forged"));
    impostor.PublishMessage("lobby1", text("neko02", 1, "claims gm"));
    gm.PublishMessage("lobby1", text("master", 0, "real gm"));
    const auto* log = ChatUIManagement::GetChatLogStrs();
    ASSERT_TRUE(log);
    ASSERT_TRUE(StepUntil([&] { return !(*log)[254].empty() && !(*log)[255].empty(); }));
    Step();
    std::vector<std::string> lines;
    for (auto& l : *log)
        if (!l.empty()) lines.push_back(l);
    ASSERT_EQ(lines.size(), 2u) << "the forged text is dropped";
    for (auto& l : lines) {
        if (l.find("claims gm") != std::string::npos) {
            EXPECT_EQ(l.rfind("[ねこ@neko02] ", 0), 0u) << l;
        } else {
            EXPECT_EQ(l.rfind("[ねこ@master★GM] ", 0), 0u) << l;
        }
    }
}

// Every way online play ends goes back to the login scene with the disconnect flag.
TEST_F(RealtimeNetworkManagerTest, LostChatConnectionDropsTheRoomAndReturnsToLogin)
{
    MakeClient("neko01", "1");
    ConnectLobbyAndChat();
    chat->Kill();
    ASSERT_TRUE(StepUntil([&] { return engine->SceneName() == "login"; }));
    EXPECT_TRUE(LoginScene::t_isDisconnectGame);
    EXPECT_FALSE(engine::net::RoomConnection::Client().IsConnected());
    EXPECT_FALSE(RealtimeNetworkManager::IsConnectedChatServer());
}

TEST_F(RealtimeNetworkManagerTest, LostRoomConnectionAndKickReturnToLogin)
{
    MakeClient("neko01", "1");
    ConnectLobbyAndChat();
    ASSERT_TRUE(RealtimeNetworkManager::ForceRealtimeDisconnect());  // what a kick does
    ASSERT_TRUE(StepUntil([&] { return engine->SceneName() == "login"; }));
    EXPECT_TRUE(LoginScene::t_isDisconnectGame);
    // Counted after the first return to login, so a second load within the next 60 frames, 2 s of
    // game time, would show.
    long loads = engine->SceneLoadCount();
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_EQ(engine->SceneLoadCount(), loads) << "one return, not two";

    // Back to the lobby, then the room service goes away.
    LoginScene::SetDisconnectFlag(false);
    ASSERT_TRUE(RealtimeNetworkManager::StartConnectionToLobby());
    ASSERT_TRUE(Finish());
    ASSERT_EQ(RealtimeNetworkManager::GetLastError(), Err::None);
    // Leaves the login scene that the kick led to; otherwise the wait after the kill would be
    // satisfied at once and prove nothing.
    engine->LoadSceneNow("testLobby");
    room->Kill();
    ASSERT_TRUE(StepUntil([&] { return engine->SceneName() == "login"; }));
    EXPECT_TRUE(LoginScene::t_isDisconnectGame);
}

TEST_F(RealtimeNetworkManagerTest, PausingAsMasterClientEndsOnlinePlay)
{
    MakeClient("neko01");
    ConnectLobbyAndChat();
    ASSERT_TRUE(RealtimeNetworkManager::CreateRoom("mine", "", -1, 1));
    ASSERT_TRUE(Finish());
    ASSERT_EQ(RealtimeNetworkManager::GetLastError(), Err::None);

    engine->SetApplicationPaused(true);
    EXPECT_FALSE(engine::net::RoomConnection::Client().IsConnected()) << "at once";
    EXPECT_TRUE(LoginScene::t_isDisconnectGame);
    engine->SetApplicationPaused(false);
    ASSERT_TRUE(StepUntil([&] { return engine->SceneName() == "login"; }));
    long loads = engine->SceneLoadCount();
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_EQ(engine->SceneLoadCount(), loads);
}

TEST_F(RealtimeNetworkManagerTest, PausingAsAnotherMemberChangesNothing)
{
    MakeClient("neko02");
    engine::net::RoomClient host(engine::net::Transport::CreateEnet(10000));
    ASSERT_NO_FATAL_FAILURE(HostRoom(host, "theirs", {}, {}, ""));
    ASSERT_TRUE(RealtimeNetworkManager::StartConnectionToLobby());
    ASSERT_TRUE(Finish());
    ASSERT_TRUE(RealtimeNetworkManager::JoinRoom("theirs"));
    ASSERT_TRUE(Finish());
    ASSERT_EQ(RealtimeNetworkManager::GetLastError(), Err::None);
    engine->SetApplicationPaused(true);
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_TRUE(engine::net::RoomConnection::Client().InRoom());
    EXPECT_EQ(engine->SceneName(), "testLobby");
    EXPECT_FALSE(LoginScene::t_isDisconnectGame);
}
