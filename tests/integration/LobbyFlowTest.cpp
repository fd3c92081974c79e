// The lobby against the real services, driven through its interface by several headless
// clients: channels and their room lists, room creation with its checks, entering a room
// with each refusal, the chat between two players (on one chat node, and on two sharing a
// Redis), and the chat's move to the room and back.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/net/RoomClient.h"
#include "engine/net/RoomConnection.h"
#include "engine/ui/InputField.h"
#include "game/debug/UiDriver.h"
#include "game/foundation/MySceneManager.h"
#include "game/online/ChatUIManagement.h"
#include "game/online/RealtimeNetworkManager.h"
#include "game/online/RoomListNode.h"
#include "game/online/RoomScene.h"
#include "game/save/SaveDataManager.h"
#include "game/web/UserDataManager.h"
#include "tests/integration/GameClient.h"
#include "tests/integration/ProcessHarness.h"
#include "tests/support/RedisServer.h"

using namespace game;
using testing_support::GameClient;
using testing_support::GameServers;

namespace {

// The display names of the rooms the lobby lists now, in list order.
std::vector<std::string> ListedRooms()
{
    // An absent lobby or list parent gives an empty vector, so a client outside the lobby looks
    // the same as one with no rooms. Nodes that are switched off are left out; only active ones
    // count as listed.
    std::vector<std::string> names;
    RoomScene* lobby = RoomScene::Instance();
    if (!lobby || !lobby->_roomListParent) return names;
    for (Transform* child : lobby->_roomListParent->GetTransform()->Children())
        if (child->GetGameObject()->ActiveSelf())
            if (auto* node = child->GetGameObject()->GetComponent<RoomListNode>()) names.push_back(node->_textRoomName->text);
    return names;
}

// Finds the first active node whose label equals the given text and returns null if there is none.
// The tests dereference the result directly, so they first wait until the list holds the room.
// When two rooms show the same name, the earlier one in the list is returned.
const RoomListNode* ListedRoom(const std::string& shown)
{
    RoomScene* lobby = RoomScene::Instance();
    if (!lobby || !lobby->_roomListParent) return nullptr;
    for (Transform* child : lobby->_roomListParent->GetTransform()->Children())
        if (auto* node = child->GetGameObject()->GetComponent<RoomListNode>();
            node && child->GetGameObject()->ActiveSelf() && node->_textRoomName->text == shown)
            return node;
    return nullptr;
}

// The chat lines' texts, newest message first.
std::vector<std::string> ChatTexts()
{
    std::vector<std::string> out;
    if (ChatUIManagement* chat = ChatUIManagement::Instance())
        for (const auto& n : chat->GetChatNodes())
            if (ChatUINode* node = n.Get(); node && node->_textChat) out.push_back(node->_textChat->text);
    return out;
}

// In the room: the lobby has entered it (and may have moved on to the battle already).
bool InRoomState(GameClient& c)
{
    // Either condition is enough. A client that has already gone on to the "inGame" scene would be
    // missed by the lobby state alone, and one still in the lobby would be missed by the scene
    // name alone.
    return c.WaitFor([] {
        RoomScene* s = RoomScene::Instance();
        return (s && s->GetState() == RoomScene::eState::InGame) || Engine::Current().SceneName() == "inGame";
    });
}

// Opens the creation dialog, fills it and answers Yes.
bool CreateRoom(GameClient& c, const std::string& name, const std::string& password = "", const std::string& rate = "")
{
    // An empty argument leaves its field untouched, which is how a test asks for no name, no
    // password or no rate limit. The result says only that the dialog was filled and answered: a
    // refusal still gives true and shows up as a popup afterwards.
    if (!c.WaitLobbyMain() || !c.Click("ButtonCreateRoom") || !c.WaitPopup("ルーム作成")) return false;
    if (!name.empty() && !c.Type("InputRoomName", name)) return false;
    if (!password.empty() && !c.Type("InputPassword", password)) return false;
    if (!rate.empty() && !c.Type("InputRate", rate)) return false;
    return c.ClosePopup("ButtonYES");
}

// True means the dialog was answered, not that the channel changed, so the same helper serves for
// bad numbers too. Callers check the channel or the error popup themselves.
bool ChangeChannel(GameClient& c, const std::string& channel)
{
    return c.WaitLobbyMain() && c.Click("ButtonChangeChannel") && c.WaitPopup("チャンネル変更") &&
           c.Type("InputChannel", channel) && c.ClosePopup("ButtonYES");
}

// A member of the room service outside the game: it holds a room of its own, pumped on a thread.
class RoomHost {
public:
    RoomHost(const std::string& address, const std::string& name, int capacity, const common::PropertyMap& properties)
        : _thread([=, this] {
              engine::net::RoomClient host(engine::net::Transport::CreateEnet(10000));
              host.Connect(address, "pomtaro-room", RealtimeNetworkManager::t_networkVersion,
                           testing_support::SignedTicket("host01"));
              bool asked = false;
              while (!_stop) {
                  host.Service(5);
                  if (host.InLobby() && !asked) asked = host.CreateRoom(name, capacity, properties, {"p", "r", "c"}, "");
                  _inRoom = host.InRoom();
              }
          })
    {
    }
    ~RoomHost()
    {
        _stop = true;
        _thread.join();
    }
    bool InRoom() const { return _inRoom; }

private:
    // These must stay declared above the thread. Members are initialised in declaration order, and
    // the thread reads and writes both flags as soon as it starts.
    std::atomic<bool> _stop{false}, _inRoom{false};
    std::thread _thread;
};

}  // namespace

TEST(Lobby, EachChannelListsItsOwnRoomsAndTheSameNameTwice)
{
    // Declared first so that it is destroyed last: the clients go away while their services are
    // still running.
    GameServers servers;
    GameClient a(servers.ClientSettings()), b(servers.ClientSettings()), c(servers.ClientSettings());
    ASSERT_TRUE(a.LogIn("neko11", "pw-neko"));
    ASSERT_TRUE(b.LogIn("neko12", "pw-neko"));
    ASSERT_TRUE(c.LogIn("neko13", "pw-neko"));
    ASSERT_TRUE(CreateRoom(a, "ねこ部屋"));
    ASSERT_TRUE(InRoomState(a));
    ASSERT_TRUE(CreateRoom(c, "ねこ部屋"));
    ASSERT_TRUE(InRoomState(c));
    // The whole vector is compared, so the wait ends only when both rooms are listed and nothing
    // else is. On a timeout the message prints what the client did list.
    ASSERT_TRUE(b.WaitFor([] { return ListedRooms() == std::vector<std::string>{"ねこ部屋", "ねこ部屋"}; }))
        << testing::PrintToString(b.Do(ListedRooms));
    b.Do([] {
        const RoomListNode* n = ListedRoom("ねこ部屋");
        EXPECT_EQ(n->_textMember->text, "1/16");
        EXPECT_EQ(n->_textRate->text, "");
        EXPECT_FALSE(n->_lockImage->ActiveSelf());
        // The join string is the shown name plus a part with "hash:", which keeps two rooms of the
        // same name apart. Removing that part must give back exactly what the player typed.
        EXPECT_EQ(RoomScene::GetRoomNameRemoveHash(n->_roomJoinString), "ねこ部屋");
        EXPECT_NE(n->_roomJoinString.find("hash:"), std::string::npos);
    });

    // Channel 2 has no rooms; its own room stays out of channel 1.
    ASSERT_TRUE(ChangeChannel(b, "2"));
    // The channel number alone is not enough to wait for; the lobby must also be back in its main
    // state before its list and labels are read.
    ASSERT_TRUE(b.WaitFor([] { return RoomScene::GetCurrentChannel() == 2 && RoomScene::Instance()->IsMainState(); }));
    b.Do([] {
        EXPECT_TRUE(ListedRooms().empty());
        EXPECT_EQ(UiDriver::Find("TextChannel")->GetComponent<engine::Text>()->text, "Channel 2");
        EXPECT_EQ(RealtimeNetworkManager::GetCurrentChatChannel(), "Channel2");
    });
    // One value below the first channel and one too high. Each must give the error and leave the
    // client on channel 2, the one it was on before.
    for (const char* bad : {"0", "10000"}) {
        SCOPED_TRACE(bad);
        ASSERT_TRUE(ChangeChannel(b, bad));
        ASSERT_TRUE(b.WaitPopup("チャンネル変更エラー:不正なチャンネル"));
        ASSERT_TRUE(b.ClosePopup());
        EXPECT_EQ(b.Do([] { return RoomScene::GetCurrentChannel(); }), 2);
    }
    GameClient d(servers.ClientSettings());
    ASSERT_TRUE(d.LogIn("neko14", "pw-neko"));
    ASSERT_TRUE(ChangeChannel(d, "2"));
    ASSERT_TRUE(CreateRoom(d, "二番の部屋"));
    ASSERT_TRUE(b.WaitFor([] { return ListedRooms() == std::vector<std::string>{"二番の部屋"}; }));
    ASSERT_TRUE(ChangeChannel(b, "1"));
    // Going back must bring up both rooms of channel 1 again, without the room just made in
    // channel 2.
    ASSERT_TRUE(b.WaitFor([] { return ListedRooms() == std::vector<std::string>{"ねこ部屋", "ねこ部屋"}; }));
}

TEST(Lobby, RoomCreationChecksTheNameAndTheRateLimit)
{
    GameServers servers;
    GameClient a(servers.ClientSettings());
    ASSERT_TRUE(a.LogIn("neko15", "pw-neko"));
    struct Case {
        const char* name;
        const char* rate;
        const char* popup;
    };
    const Case refused[] = {
        {"", "", "ルーム名を入力して下さい。"},
        {"アルバイト募集", "", "使用できない文字が\n含まれています。"},
        {"強者の部屋", "1499", "レート制限を確認してください。"},
        {"強者の部屋", "0", "レート制限を確認してください。"},
    };
    for (const Case& k : refused) {
        SCOPED_TRACE(k.popup);
        ASSERT_TRUE(CreateRoom(a, k.name, "", k.rate));
        ASSERT_TRUE(a.WaitPopup(k.popup));
        ASSERT_TRUE(a.ClosePopup());
        ASSERT_TRUE(a.WaitLobbyMain());
    }
    // Cancelling changes nothing; a limit equal to one's own rate is allowed.
    ASSERT_TRUE(a.Click("ButtonCreateRoom"));
    ASSERT_TRUE(a.WaitPopup("ルーム作成"));
    ASSERT_TRUE(a.ClosePopup("ButtonNO"));
    ASSERT_TRUE(a.WaitLobbyMain());
    EXPECT_TRUE(a.Popups().empty());
    ASSERT_TRUE(CreateRoom(a, "同レート", "", "1500"));
    ASSERT_TRUE(InRoomState(a));
    a.Do([] {
        EXPECT_EQ(RoomScene::GetCurrentRoomRate(), 1500);
        EXPECT_EQ(RoomScene::GetRoomNameRemoveHash(RoomScene::GetCurrentRoomName()), "同レート");
        EXPECT_EQ(engine::net::RoomConnection::Client().RoomName(), RoomScene::GetCurrentRoomName());
    });
}

TEST(Lobby, EnteringARoomPassesEveryCheckOrSaysWhyNot)
{
    GameServers servers;
    GameClient a(servers.ClientSettings()), b(servers.ClientSettings()), c(servers.ClientSettings());
    ASSERT_TRUE(a.LogIn("neko16", "pw-neko"));
    ASSERT_TRUE(b.LogIn("neko17", "pw-neko"));
    ASSERT_TRUE(c.LogIn("neko18", "pw-neko"));
    ASSERT_TRUE(CreateRoom(a, "鍵部屋", "himitsu"));
    ASSERT_TRUE(CreateRoom(c, "制限部屋", "", "1600"));
    RoomHost full(servers.room->Address(), "満員hash:1", 1, {{"p", std::string()}, {"r", int32_t(-1)}, {"c", int32_t(1)}});
    ASSERT_TRUE(b.WaitFor([] { return ListedRooms().size() == 3; })) << testing::PrintToString(b.Do(ListedRooms));
    b.Do([] {
        EXPECT_TRUE(ListedRoom("鍵部屋")->_lockImage->ActiveSelf());
        EXPECT_EQ(ListedRoom("鍵部屋")->_roomJoinPassString, "*") << "the list never carries the password";
        EXPECT_EQ(ListedRoom("制限部屋")->_textRate->text, "レート制限:1600 以下");
        EXPECT_EQ(ListedRoom("満員")->_textMember->text, "1/1");
    });

    auto refused = [&](const char* room, const std::string& popup) {
        SCOPED_TRACE(room);
        ASSERT_TRUE(b.WaitLobbyMain());
        ASSERT_TRUE(b.ClickText(room));
        ASSERT_TRUE(b.WaitPopup(popup));
        EXPECT_EQ(b.Popups(), std::vector<std::string>{popup});
        ASSERT_TRUE(b.ClosePopup());
    };
    refused("満員", "ルーム参加失敗");
    b.Do([] { UserDataManager::GetCurrentUserData()->rate = 1601; });
    refused("制限部屋", "ルーム入室失敗\nレートが制限されています。");
    b.Do([] { UserDataManager::GetCurrentUserData()->rate = 1500; });
    const std::string locked = b.Do([] { return ListedRoom("鍵部屋")->_roomJoinString; });
    b.Do([&] { SaveDataManager::GetCurrentSaveData()->AddKickoutRoom(locked); });
    refused("鍵部屋", "ルーム入室失敗");  // before any password prompt
    b.Do([] { SaveDataManager::GetCurrentSaveData()->_kickOutRooms.clear(); });

    // The password: cancelled, wrong, then right.
    auto password = [&](const char* typed, const char* button) {
        ASSERT_TRUE(b.WaitLobbyMain());
        ASSERT_TRUE(b.ClickText("鍵部屋"));
        ASSERT_TRUE(b.WaitPopup("パスワード"));
        if (*typed) ASSERT_TRUE(b.Type("InputPassword", typed));
        ASSERT_TRUE(b.ClosePopup(button));
    };
    password("", "ButtonNO");
    ASSERT_TRUE(b.WaitLobbyMain());
    EXPECT_TRUE(b.Popups().empty());
    password("wrong", "ButtonYES");
    ASSERT_TRUE(b.WaitPopup("ルーム入室失敗\nパスワードが違います。"));
    ASSERT_TRUE(b.ClosePopup());
    password("himitsu", "ButtonYES");
    ASSERT_TRUE(InRoomState(b));
    ASSERT_TRUE(b.WaitFor([&] { return RealtimeNetworkManager::GetCurrentChatChannel() == locked; }));
    b.Do([&] {
        EXPECT_EQ(RoomScene::GetCurrentRoomName(), locked);
        EXPECT_EQ(RoomScene::GetCurrentRoomRate(), -1);
        EXPECT_EQ(engine::net::RoomConnection::Client().Players().size(), 2u);
    });

    // Back in the lobby after the room: the chat returns to the channel's.
    b.Do([] {
        engine::net::RoomConnection::Client().LeaveRoom();
        MySceneManager::Instance()->LoadScene(MySceneManager::Scene::Room, 0.5f);
    });
    ASSERT_TRUE(b.WaitLobbyMain());
    ASSERT_TRUE(b.WaitFor([] { return RealtimeNetworkManager::GetCurrentChatChannel() == "Channel1"; }));
    b.Do([] { EXPECT_EQ(RoomScene::GetCurrentRoomName(), "Lobby"); });
}

TEST(Lobby, ChatReachesTheChannelWithItsLimits)
{
    GameServers servers;
    GameClient a(servers.ClientSettings()), b(servers.ClientSettings());
    ASSERT_TRUE(a.LogIn("neko19", "pw-neko"));
    ASSERT_TRUE(b.LogIn("neko20", "pw-neko"));
    // The receiver has to be on the channel before anything is sent, so that the first message can
    // reach it.
    ASSERT_TRUE(b.WaitFor([] { return RealtimeNetworkManager::GetCurrentChatChannel() == "Channel1"; }));
    // Moves the sender past the send interval, so the limit on repeated sending does not hold back
    // the first message.
    a.FastForward(ChatUIManagement::t_sendInterval);
    // True means typed and clicked. A message held back by the interval gives true as well.
    auto send = [&](const std::string& text) { return a.Type("InputChat", text) && a.Click("ButtonSendChat"); };

    ASSERT_TRUE(send("こんにちは n:偽物"));
    for (GameClient* c : {&a, &b})
        ASSERT_TRUE(c->WaitFor([] { return ChatTexts() == std::vector<std::string>{"こんにちは n:偽物"}; }));
    b.Do([] {
        ChatUINode* line = ChatUIManagement::Instance()->GetChatNodes().front().Get();
        EXPECT_EQ(line->_textNameAndID->text, "[neko19@neko19]") << "the typed tag changes nothing";
        EXPECT_FALSE(line->_textTimeStamp->text.empty());
        // The log runs the other way from the chat lines: its newest entry is at the back, while
        // the newest line is at the front. An entry is a header starting with the sender, a line
        // break and then the text.
        const std::string& log = ChatUIManagement::GetChatLogStrs()->back();
        EXPECT_EQ(log.rfind("[neko19@neko19] ", 0), 0u) << log;
        EXPECT_EQ(log.substr(log.find('\n')), "\nこんにちは n:偽物");
    });

    // A second message within five seconds stays in the field.
    ASSERT_TRUE(send("もう一回"));
    ASSERT_TRUE(a.WaitPopup("連続送信制限"));
    a.Do([] { EXPECT_EQ(UiDriver::Find("InputChat")->GetComponent<InputField>()->Text(), "もう一回"); });
    ASSERT_TRUE(a.ClosePopup());

    // Past the limit: banned words masked, cut to 30 characters.
    a.FastForward(ChatUIManagement::t_sendInterval);
    const std::string typed = "アルバイトしませんか一二三四五六七八九十一二三四五六七八九十一";  // 31
    ASSERT_TRUE(send(typed));
    // The five characters of the banned word become five asterisks, so masking keeps the length at
    // 31. The cut to 30 then drops only the last character. The held-back message must not appear
    // between the two lines.
    const std::string shown = "*****しませんか一二三四五六七八九十一二三四五六七八九十";
    // The newest line shows the newest message; the one before moved up.
    ASSERT_TRUE(b.WaitFor([&] { return ChatTexts() == std::vector<std::string>{shown, "こんにちは n:偽物"}; }))
        << testing::PrintToString(b.Do(ChatTexts));
    // A message that was sent empties the field, unlike the one held back above.
    a.Do([] { EXPECT_TRUE(UiDriver::Find("InputChat")->GetComponent<InputField>()->Text().empty()); });
}

TEST(Lobby, ChatReachesPlayersOnAnotherChatNode)
{
    testing_support::RedisServer redis;
    GameServers servers;
    auto onRedis = [&] {
        testing_support::Environment env = testing_support::LinkedTo(*servers.web);
        env["POMTARO_DIRECTORY_URL"] = redis.Url();
        return env;
    };
    servers.chat = std::make_unique<testing_support::ServerProcess>("chat", onRedis());
    testing_support::ServerProcess otherChat("chat", onRedis());
    auto elsewhere = servers.ClientSettings();
    elsewhere["chat_address"] = otherChat.Address();
    GameClient a(servers.ClientSettings()), b(elsewhere);
    ASSERT_TRUE(a.LogIn("neko21", "pw-neko"));
    ASSERT_TRUE(b.LogIn("neko22", "pw-neko"));
    for (GameClient* c : {&a, &b})
        ASSERT_TRUE(c->WaitFor([] { return RealtimeNetworkManager::GetCurrentChatChannel() == "Channel1"; }));
    auto send = [](GameClient& c, const std::string& text) {
        c.FastForward(ChatUIManagement::t_sendInterval);
        return c.Type("InputChat", text) && c.Click("ButtonSendChat");
    };

    ASSERT_TRUE(send(a, "こんにちは n:偽物"));
    for (GameClient* c : {&a, &b})
        ASSERT_TRUE(c->WaitFor([] { return ChatTexts() == std::vector<std::string>{"こんにちは n:偽物"}; }))
            << testing::PrintToString(c->Do(ChatTexts));
    b.Do([] {
        EXPECT_EQ(ChatUIManagement::Instance()->GetChatNodes().front().Get()->_textNameAndID->text, "[neko21@neko21]")
            << "stamped by the sender's own node";
    });
    ASSERT_TRUE(send(b, "やあ"));
    ASSERT_TRUE(a.WaitFor([] { return ChatTexts() == std::vector<std::string>{"やあ", "こんにちは n:偽物"}; }))
        << testing::PrintToString(a.Do(ChatTexts));
    a.Do([] { EXPECT_EQ(ChatUIManagement::Instance()->GetChatNodes().front().Get()->_textNameAndID->text, "[neko22@neko22]"); });
}
