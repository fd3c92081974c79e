// The battle scene in a room of the real room service, with two headless clients: the
// game-over panel names the killer or says the tank destroyed itself, continuing brings the
// tank back on every device, and leaving goes back to the room scene.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/battle/GameOver.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/InGameScene.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerManager.h"
#include "game/hud/InGameUI.h"
#include "game/hud/IngameBottomInfo.h"
#include "game/hud/IngameRanking.h"
#include "game/ui/FaceImage.h"
#include "game/ui/Popup.h"
#include "tests/integration/BattleClient.h"
#include "tests/integration/ProcessHarness.h"

using namespace game;
using testing_support::BattleClient;
using testing_support::ServerProcess;

namespace {

std::unique_ptr<BattleClient> Client(const ServerProcess& room, const std::string& login, int16_t character)
{
    BattleClient::Options o;
    o.roomAddress = room.Address();
    o.login = login;
    o.character = character;
    o.scene = "inGame";
    return std::make_unique<BattleClient>(o);
}

int16_t Number(BattleClient& c) { return c.Run([] { return InGameObjectManager::GetMyRealtimePlayerID(); }); }

bool PanelShown()
{
    InGameScene* s = InGameScene::Instance();
    return s && s->_gameOver && s->_gameOver->GetGameObject()->ActiveSelf();
}

bool Shown(const Ref<GameObject>& go) { return go && go->ActiveSelf(); }

// What the dead player's panel says.
struct PanelView {
    bool shown = false, defeatedCaption = false, selfCaption = false, nameShown = false, faceShown = false;
    std::string name, result;
};
PanelView Panel(BattleClient& c)
{
    return c.Run([] {
        PanelView v;
        GameOver* g = InGameScene::Instance()->_gameOver.Get();
        v.shown = PanelShown();
        v.defeatedCaption = Shown(g->_taosareMashita);
        v.selfCaption = Shown(g->_jimetuShimasita);
        v.nameShown = g->_playerName->GetGameObject()->ActiveSelf();
        v.faceShown = g->_faceImage && g->_faceImage->GetGameObject()->ActiveSelf();
        v.name = g->_playerName->text;
        v.result = g->_result->text;
        return v;
    });
}

// Run on a client: whether its copy of tank n stands.
bool Alive(int16_t n)
{
    Player* p = InGameObjectManager::GetPlayerFromRealtimePlayerID(n);
    return p && !p->IsDead();
}

// The newest line of the feed, and the ranking's lines of the room (without the own "YOU" line).
std::string NewestFeedLine(BattleClient& c)
{
    std::string feed = c.Run([] { return IngameBottomInfo::Instance()->_showText->text; });
    if (!feed.empty() && feed.back() == '\n') feed.pop_back();
    return feed.substr(feed.rfind('\n') + 1);
}
std::string RoomRanking()
{
    IngameRanking* r = Engine::Current().FindObjectOfType<IngameRanking>();
    std::string text = r && r->_text ? r->_text->text : "";
    return text.substr(0, text.rfind("YOU "));
}

// Waits for the panel to take its screenshot and accept "continue", then presses it.
bool Continue(BattleClient& c)
{
    if (!c.WaitFor([] { return InGameScene::Instance()->_gameOver->IsMainState(); })) return false;
    c.Run([] { InGameScene::Instance()->OnPushContinue(); });
    return true;
}

}  // namespace

TEST(BattleSceneFlow, TheGameOverPanelContinueAndLeavingToTheLobby)
{
    ServerProcess room{"room"};
    auto a = Client(room, "neko11", 0), b = Client(room, "neko12", 1);
    ASSERT_TRUE(a->Enter("flow", true));
    ASSERT_TRUE(b->Enter("flow", false));
    for (BattleClient* c : {a.get(), b.get()})
        ASSERT_TRUE(c->WaitFor([] { return InGameObjectManager::GetPlayerCount() == 2; }));
    const int16_t na = Number(*a), nb = Number(*b);
    auto label = [](BattleClient& c) {
        return c.Run([] { return InGameObjectManager::GetMyPlayer()->GetPlayerNameAndLoginID(); });
    };
    const std::string killer = label(*b), victim = label(*a);
    for (BattleClient* c : {a.get(), b.get()})
        c->Run([] { PlayerManager::RequestRPCSetDisableSafezone(InGameObjectManager::GetMyRealtimePlayerID()); });
    ASSERT_TRUE(a->WaitFor([nb] { return !InGameObjectManager::GetPlayerFromRealtimePlayerID(nb)->IsOnSafetyZone(); }));

    // B's shot is judged on A's device: A loses its life to B.
    a->Run([nb] { InGameObjectManager::GetMyPlayer()->OnDamage(nb, 5000); });
    ASSERT_TRUE(a->WaitFor(PanelShown));
    PanelView p = Panel(*a);
    EXPECT_TRUE(p.defeatedCaption);
    EXPECT_FALSE(p.selfCaption);
    EXPECT_TRUE(p.nameShown);
    EXPECT_TRUE(p.faceShown);
    EXPECT_EQ(p.name, killer);
    EXPECT_EQ(p.result, "最終記録 0KILL");
    EXPECT_FALSE(b->Run([] { return PanelShown(); })) << "only the dead player sees the panel";
    ASSERT_TRUE(b->WaitFor([na] { return !Alive(na); }));
    // Both devices write the same kill line and rank the killer first with its kill.
    for (BattleClient* c : {a.get(), b.get()}) {
        EXPECT_EQ(NewestFeedLine(*c), "<color=yellow>[" + killer + "] が [" + victim + "] を倒した！</color>")
            << c->GetOptions().login;
        ASSERT_TRUE(c->WaitFor([&] {
            const std::string r = RoomRanking(), first = r.substr(0, r.find('\n'));
            return first.starts_with("#1") && first.ends_with(" 1KILL " + killer);
        })) << c->GetOptions().login << ": " << c->Run(RoomRanking);
    }
    EXPECT_EQ(a->Run(RoomRanking), b->Run(RoomRanking));

    // Continue: back in the spawn square, alive on both devices, the panel gone.
    ASSERT_TRUE(Continue(*a));
    for (BattleClient* c : {a.get(), b.get()}) ASSERT_TRUE(c->WaitFor([na] { return Alive(na); }));
    Vector3 spawn = b->Run([na] { return InGameObjectManager::GetPlayerFromRealtimePlayerID(na)->GetLastSyncPosition(); });
    EXPECT_GE(spawn.x, -3);
    EXPECT_LE(spawn.x, 2);
    EXPECT_GE(spawn.z, -3);
    EXPECT_LE(spawn.z, 2);
    ASSERT_TRUE(a->WaitFor([] { return !PanelShown(); }));

    // Falling off the island once B's hit is forgotten: a death without a killer.
    ASSERT_TRUE(a->WaitFor([] { return InGameObjectManager::GetMyPlayer()->GetLastAttackerRealtimePlayerID() == -1; }));
    a->Run([] {
        PlayerManager::RequestRPCSetDisableSafezone(InGameObjectManager::GetMyRealtimePlayerID());
        InGameObjectManager::GetMyPlayer()->SetForcePosAngle({40, -5, 0}, 0);
    });
    ASSERT_TRUE(a->WaitFor(PanelShown));
    p = Panel(*a);
    EXPECT_TRUE(p.selfCaption);
    EXPECT_FALSE(p.defeatedCaption);
    EXPECT_FALSE(p.nameShown);
    EXPECT_FALSE(p.faceShown);
    ASSERT_TRUE(b->WaitFor([na] { return !Alive(na); }));
    ASSERT_TRUE(Continue(*a));
    ASSERT_TRUE(b->WaitFor([na] { return Alive(na); }));

    // Leaving through the exit button's question: A is back in the room scene, B keeps one tank.
    a->Run([] { InGameUI::Instance()->OnPushExitGame(); });
    ASSERT_TRUE(a->WaitFor([] {
        Popup* ask = Engine::Current().FindObjectOfType<Popup>();
        return ask && ask->GetMode() == Popup::PopMode::Main;
    }));
    a->Run([] { Engine::Current().FindObjectOfType<Popup>()->ButtonPushYES(); });
    ASSERT_TRUE(a->WaitFor([] { return Engine::Current().SceneName() == "room"; }));
    ASSERT_TRUE(b->WaitFor([] { return InGameObjectManager::GetPlayerCount() == 1; }));
    EXPECT_EQ(b->Run([na] { return InGameObjectManager::GetPlayerFromRealtimePlayerID(na); }), nullptr);
}
