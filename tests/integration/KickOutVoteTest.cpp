// The kick-out vote in a room of four real clients: a vote that everyone answers without a
// room majority, one that runs out of time, and one that passes at once; the voted-out
// player lands at the login and cannot enter the room again; the web API gets both reports.
#include <gtest/gtest.h>

#include <future>

#include "engine/net/RoomConnection.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/Player.h"
#include "game/debug/UiDriver.h"
#include "game/foundation/MySceneManager.h"
#include "game/hud/IngameBottomInfo.h"
#include "game/online/IngameKickout.h"
#include "game/online/RoomScene.h"
#include "game/save/SaveDataManager.h"
#include "game/ui/PopupManager.h"
#include "game/ui/PopupRoomPlayers.h"
#include "tests/integration/GameClient.h"
#include "tests/integration/WebApiTestServer.h"

using namespace game;
using testing_support::GameClient;
using testing_support::GameServers;

namespace {

std::string Feed()
{
    std::string all;
    if (IngameBottomInfo* feed = IngameBottomInfo::Instance())
        for (const auto& d : feed->_arrInfoDatas) all += d.String + " / ";
    return all;
}

bool FeedHas(const std::string& line)
{
    IngameBottomInfo* feed = IngameBottomInfo::Instance();
    if (!feed) return false;
    for (const auto& d : feed->_arrInfoDatas)
        if (d.String == line) return true;
    return false;
}

// This client's vote; null, and a failed check, once it has left the battle.
IngameKickout* Vote()
{
    IngameKickout* k = IngameKickout::Instance();
    EXPECT_TRUE(k) << "the client is no longer in the battle (scene " << Engine::Current().SceneName() << ")";
    return k;
}

// Conditions to wait for, false on a client that has left the battle.
bool Voting()
{
    IngameKickout* k = IngameKickout::Instance();
    return k && k->IsVoting();
}

bool VoteOver()
{
    IngameKickout* k = IngameKickout::Instance();
    return k && !k->IsVoting();
}

bool VotesIn(int n)
{
    IngameKickout* k = IngameKickout::Instance();
    return k && k->GetVoteCount() >= n;
}

// Into the room through the lobby, and on into the battle.
bool EnterVoteRoom(GameClient& c, bool create)
{
    if (!c.WaitLobbyMain()) return false;
    if (create) {
        if (!c.Click("ButtonCreateRoom") || !c.WaitPopup("ルーム作成") || !c.Type("InputRoomName", "投票部屋") ||
            !c.ClosePopup("ButtonYES"))
            return false;
    } else if (!c.ClickText("投票部屋", 60)) {
        return false;
    }
    return c.WaitFor([] {
        MySceneManager* m = MySceneManager::Instance();
        return Engine::Current().SceneName() == "inGame" && IngameKickout::Instance() && m && !m->isFading;
    }, 60);
}

int16_t Number(GameClient& c)
{
    return c.Do([] { return InGameObjectManager::GetMyRealtimePlayerID(); });
}

// Opens the members' list from the battle screen and asks for a vote against the member
// shown as name@id.
bool ProposeFromMemberList(GameClient& c, const std::string& shown)
{
    if (!c.Click("UserListButton") || !c.WaitPopup("ルームのメンバー")) return false;
    bool tapped = c.WaitFor([&] { return UiDriver::Click(UiDriver::FindNear(shown, "ButtonKickout")); });
    return tapped && c.WaitPopup("のキック投票を行いますか？") && c.ClosePopup("ButtonYES") && c.ClosePopup();
}

}  // namespace

TEST(KickOutVote, ARoomOfFourFailsTwiceThenVotesAMemberOut)
{
    GameServers servers;
    GameClient a(servers.ClientSettings()), b(servers.ClientSettings()), c(servers.ClientSettings()),
        d(servers.ClientSettings());
    GameClient* all[] = {&a, &b, &c, &d};
    const char* ids[] = {"neko31", "neko32", "neko33", "neko34"};
    // Four players at once, as they would come.
    std::vector<std::future<bool>> logins;
    for (int i = 0; i < 4; ++i) logins.push_back(std::async(std::launch::async, [&, i] { return all[i]->LogIn(ids[i], "pw-neko"); }));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(testing_support::Await(logins[i], "a login")) << ids[i];
    ASSERT_TRUE(EnterVoteRoom(a, true));
    std::vector<std::future<bool>> entries;
    for (int i = 1; i < 4; ++i) entries.push_back(std::async(std::launch::async, [&, i] { return EnterVoteRoom(*all[i], false); }));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(testing_support::Await(entries[i], "entering the room")) << ids[i + 1];
    for (GameClient* x : all) ASSERT_TRUE(x->WaitFor([] { return InGameObjectManager::GetPlayerCount() == 4; }));
    const int16_t target = Number(d);
    ASSERT_TRUE(a.Do([] { return engine::net::RoomConnection::Client().IsMasterClient(); }));

    // The own row's kick button does nothing.
    ASSERT_TRUE(b.Click("UserListButton"));
    ASSERT_TRUE(b.WaitFor([] { return Engine::Current().FindObjectsOfType<PopupNode_RoomPlayers>().size() == 4; }));
    b.Do([] {
        for (auto* row : Engine::Current().FindObjectsOfType<PopupNode_RoomPlayers>())
            EXPECT_EQ(row->_buttonKickout->interactable, row->_userNameText->text != "neko32@neko32") << row->_userNameText->text;
        if (Popup* top = UiDriver::TopPopup()) top->ForceClose();
    });

    // 1: everybody answers, two for and two against: no majority of the votes either.
    ASSERT_TRUE(ProposeFromMemberList(b, "neko34@neko34"));
    for (GameClient* x : all) ASSERT_TRUE(x->WaitFor(Voting)) << x->Scene();
    c.Do([] {
        GameObject* shown = UiDriver::Find("KickOutTarget");
        auto* text = shown ? shown->GetComponent<engine::Text>() : nullptr;
        ASSERT_TRUE(text) << "no vote panel";
        EXPECT_EQ(text->text, "キック提案:neko32@neko32\nキック対象:neko34@neko34");
    });
    b.Do([] { IngameKickout::RequestStartKickout(1); });
    ASSERT_TRUE(b.WaitPopup("現在キック投票開催中です。"));
    ASSERT_TRUE(b.ClosePopup());
    ASSERT_TRUE(a.Click("ButtonAgree"));
    ASSERT_TRUE(c.Click("ButtonDisagree"));
    ASSERT_TRUE(c.WaitFor([] { return VoteOver() || VotesIn(3); }));
    for (GameClient* x : all) {
        ASSERT_TRUE(x->WaitFor([] { return FeedHas("キックアウト投票が否決しました。"); })) << x->Scene();
        x->Do([] {
            if (IngameKickout* k = Vote()) {
                EXPECT_FALSE(k->IsVoting());
            }
        });
    }

    // 2: only the proposer and the target answer; at the time-out 1 is not more than 1.
    ASSERT_TRUE(ProposeFromMemberList(b, "neko34@neko34"));
    ASSERT_TRUE(a.WaitFor([] { return VotesIn(2) && !VotesIn(3); }));
    // A member votes once: the buttons are off after the vote, and a second vote sent anyway
    // (as a modified client would) is not counted.
    d.Do([] {
        EXPECT_FALSE(UiDriver::CanClick(UiDriver::Find("ButtonAgree")));
        if (IngameKickout* k = Vote()) k->_realtimeView->Send(common::rpc::Vote{true});
    });
    d.FastForward(1);
    for (GameClient* x : all)
        x->Do([] {
            IngameKickout* k = Vote();
            if (!k) return;
            EXPECT_EQ(k->GetVoteCount(), 2);
            EXPECT_EQ(k->GetAgreeCount(), 1);
        });
    a.FastForward(IngameKickout::t_voteTime + 1);
    for (GameClient* x : all) ASSERT_TRUE(x->WaitFor(VoteOver)) << x->Scene();
    d.Do([] { EXPECT_EQ(InGameObjectManager::GetPlayerCount(), 4); });

    // 3: three of four agree: out at once, before the time runs out.
    const float started = a.Do([] { return Time::GameTime(); });
    ASSERT_TRUE(ProposeFromMemberList(b, "neko34@neko34"));
    ASSERT_TRUE(a.WaitFor(Voting));
    ASSERT_TRUE(a.Click("ButtonAgree"));
    ASSERT_TRUE(c.Click("ButtonAgree"));
    for (GameClient* x : {&a, &b, &c}) {
        ASSERT_TRUE(x->WaitFor([] { return FeedHas("キックアウト投票が可決しました。"); })) << x->Do(Feed);
        ASSERT_TRUE(x->WaitFor([target] { return !InGameObjectManager::GetPlayerFromRealtimePlayerID(target); }));
        x->Do([] { EXPECT_TRUE(FeedHas("[neko34@neko34]を強制退出しました。")); });
    }
    EXPECT_LT(a.Do([] { return Time::GameTime(); }) - started, IngameKickout::t_voteTime) << "decided before the time-out";
    const std::string room = a.Do([] { return RoomScene::GetCurrentRoomName(); });
    ASSERT_TRUE(d.WaitFor([] { return Engine::Current().SceneName() == "login"; }, 60));
    ASSERT_TRUE(d.WaitPopup("サーバーとの接続が切れました。"));
    d.Do([&] { EXPECT_TRUE(SaveDataManager::GetCurrentSaveData()->IsKickOutRoom(room)); });

    // The voted-out player may come back to the lobby, but not into that room.
    ASSERT_TRUE(d.ClosePopup());
    ASSERT_TRUE(d.LogIn("neko34", "pw-neko"));
    ASSERT_TRUE(d.ClickText("投票部屋", 60));
    ASSERT_TRUE(d.WaitPopup("ルーム入室失敗"));
    EXPECT_EQ(d.Popups(), std::vector<std::string>{"ルーム入室失敗"});

    std::string reports;
    ASSERT_EQ(servers.web->Admin({"reports", "20"}, &reports), 0);
    EXPECT_NE(reports.find("【ポムタロウ通報】neko34@neko34のキックアウト投票開始"), std::string::npos) << reports;
    EXPECT_NE(reports.find("【ポムタロウ通報】neko34@neko34がキックアウトされた！"), std::string::npos) << reports;
    EXPECT_NE(reports.find("RoomName:" + room), std::string::npos);
}
