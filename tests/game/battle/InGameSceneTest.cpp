// The battle scene on one device (the practice room): the safe zone's two looks, the
// game-over panel for a kill and for a self-destruction, continuing, and leaving.
#include <gtest/gtest.h>

#include "common/Log.h"
#include "engine/core/Registry.h"
#include "engine/net/RoomConnection.h"
#include "engine/platform/ClientEngine.h"
#include "game/audio/SoundManager.h"
#include "game/battle/GameOver.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/InGameScene.h"
#include "game/battle/ItemManager.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerManager.h"
#include "game/foundation/MySceneManager.h"
#include "game/hud/Gauge.h"
#include "game/hud/InGameUI.h"
#include "game/hud/IngameItemCount.h"
#include "game/assets/FaceSprites.h"
#include "game/ui/PopupManager.h"
#include "game/ui/PopupRoomPlayers.h"
#include "game/scenes/BattleArena.h"
#include "game/scenes/GameScenes.h"
#include "game/ui/FaceImage.h"
#include "game/ui/Popup.h"

using namespace game;

namespace {

constexpr float kFrame = 1.0f / 30;

// A fixed seed makes the random choices of a run repeat from one run to the next.
EngineOptions Seeded()
{
    EngineOptions o;
    o.randomSeed = 777;
    o.dataDir = ::testing::TempDir() + "/ingame-scene";
    return o;
}

// Loads the real battle scene and hands each test a scene already in its main state with the local
// tank present. Tests then call the game's own methods and step frames until the effect shows.
struct BattleScene : ::testing::Test {
    ClientEngine engine{Seeded()};
    InGameScene* scene = nullptr;
    Player* me = nullptr;

    void SetUp() override
    {
        common::Log::SetThreadSink([](common::LogLevel, const std::string&) {});
        // The scenes must be registered before LoadSceneNow can find one by name, and the two
        // managers must be marked to outlive that load.
        RegisterGameScenes();
        GameObject::Create("MySceneManager")->AddComponentWith<MySceneManager>([](MySceneManager& m) { m._dontDestroyOnLoad = true; });
        ObjectTemplates::Instantiate("SoundManager")->DontDestroyOnLoad();
        ASSERT_TRUE(engine.LoadSceneNow("inGame"));
        scene = InGameScene::Instance();
        ASSERT_NE(scene, nullptr);
        // The battle isn't playable as soon as it is loaded; the tests may start only when its
        // state machine has reached Main.
        ASSERT_GT(FramesUntil([&] { return scene->_state.CurrentState() == InGameScene::eState::Main; }), 0);
        me = InGameObjectManager::GetMyPlayer();
        ASSERT_NE(me, nullptr);
    }
    void TearDown() override { common::Log::SetThreadSink(nullptr); }

    // Steps first and asks afterwards, so success gives the number of frames used, at least 1, and
    // running out gives -1. Callers therefore test for more than 0. The usual limit of 600 frames
    // is 20 seconds of game time.
    template <class F> int FramesUntil(F done, int limit = 600)
    {
        for (int i = 1; i <= limit; ++i) {
            engine.Step(kFrame);
            if (done()) return i;
        }
        return -1;
    }
    GameOver* Panel() const { return scene->_gameOver.Get(); }
    bool PanelShown() const { return Panel()->GetGameObject()->ActiveSelf(); }
    // An empty or dead reference counts as not shown, so a check for false also passes when the
    // object is missing altogether.
    static bool Shown(const Ref<GameObject>& go) { return go && go->ActiveSelf(); }
    template <class T> static bool Shown(const Ref<T>& c) { return c && c->GetGameObject()->ActiveSelf(); }
};

}  // namespace

TEST_F(BattleScene, TheSafeZoneOpensBlueAndClosesRedAndSolid)
{
    EXPECT_TRUE(Shown(scene->_safezoneBlue));
    EXPECT_FALSE(Shown(scene->_safezoneRed));
    ASSERT_TRUE(scene->_safezoneCol);
    EXPECT_TRUE(scene->_safezoneCol->isTrigger);
    // It covers the spawn square.
    Vector3 c = scene->_safezoneCol->GetTransform()->Position(), s = scene->_safezoneCol->size;
    // The edges are the centre plus and minus half the size. Tanks respawn between -3 and 2 on x
    // and z, so this asks for half a unit of room on every side.
    EXPECT_LE(c.x - s.x / 2, -3.5f);
    EXPECT_GE(c.x + s.x / 2, 2.5f);
    EXPECT_LE(c.z - s.z / 2, -3.5f);
    EXPECT_GE(c.z + s.z / 2, 2.5f);

    InGameScene::SetSafezoneFlag(false);
    EXPECT_FALSE(Shown(scene->_safezoneBlue));
    EXPECT_TRUE(Shown(scene->_safezoneRed));
    EXPECT_FALSE(scene->_safezoneCol->isTrigger);
    InGameScene::SetSafezoneFlag(true);
    EXPECT_TRUE(Shown(scene->_safezoneBlue));
    EXPECT_TRUE(scene->_safezoneCol->isTrigger);

    // The battle starts with the safe zone's music; leaving the zone fades to the battle's.
    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->GetBGMSource()->clip);
    EXPECT_EQ(sound->GetBGMSource()->clip->Name(), "InGameSafety");
    InGameScene::SetGameZoneBGM();
    EXPECT_EQ(sound->GetFadeBGMTarget(), SoundManager::BGM_Type::InGame);
    // The new clip comes in only after the old one has faded out, so the target changes at once
    // but the clip needs frames, 3 seconds at most here.
    ASSERT_GT(FramesUntil([&] { return sound->GetBGMSource()->clip->Name() == "InGame"; }, 90), 0);
    InGameScene::SetSafetyBGM();
    EXPECT_EQ(sound->GetFadeBGMTarget(), SoundManager::BGM_Type::InGameSafety);
}

TEST_F(BattleScene, AKillShowsTheKillerThenContinueRespawns)
{
    Player* killer = InGameObjectManager::GetPlayerFromRealtimePlayerID(2);
    ASSERT_NE(killer, nullptr) << "the practice room brings sparring partners";
    me->RPCSetDisableSafezone();
    killer->RPCSetDisableSafezone();
    // The killing shot came from tank 2.
    me->OnDamage(2, 10);
    PlayerManager::RequestRPCDead(me->GetRealtimePlayerID(), 2);
    InGameScene::SetGameOverMyPlayerRank(1);
    InGameScene::SetGameOverMyPlayerKill(2);
    ASSERT_TRUE(me->IsDead());

    // The panel waits a second after the death.
    engine.RunFrames(28, kFrame);
    EXPECT_FALSE(PanelShown());
    EXPECT_GT(FramesUntil([&] { return PanelShown(); }, 10), 0);
    GameOver* over = Panel();
    EXPECT_EQ(over->_playerName->text, killer->GetPlayerNameAndLoginID());
    EXPECT_TRUE(Shown(over->_playerName));
    EXPECT_TRUE(Shown(over->_taosareMashita));
    EXPECT_FALSE(Shown(over->_jimetuShimasita));
    EXPECT_TRUE(Shown(over->_characterButton));
    ASSERT_TRUE(over->_faceImage);
    EXPECT_TRUE(Shown(over->_faceImage));
    // The sprite list is indexed by the killer's character type, so its order must match that
    // enum; at() throws if the list is too short.
    EXPECT_EQ(over->_faceImage->_image->sprite, over->_faceImage->_sprites.at(static_cast<size_t>(killer->GetCharacterType())))
        << "the killer's own cat";
    EXPECT_EQ(over->_result->text, "最終記録 1位 2KILL");
    EXPECT_EQ(over->_killer.Get(), killer);

    // Continue before the panel has taken its screenshot does nothing.
    scene->OnPushContinue();
    // The step gives a wrongly accepted request time to act before the state is checked.
    engine.Step(kFrame);
    EXPECT_TRUE(me->IsDead());
    EXPECT_EQ(scene->_state.CurrentState(), InGameScene::eState::DeadPlayer);

    // The panel accepts Continue once it reports its main state.
    ASSERT_GT(FramesUntil([&] { return over->IsMainState(); }, 90), 0);
    scene->OnPushContinue();
    EXPECT_FALSE(me->IsDead()) << "the respawn runs at once on the owner's device";
    EXPECT_EQ(scene->_state.CurrentState(), InGameScene::eState::Main);
    // The respawn point is random within the square, so the test checks its bounds and not a fixed
    // place.
    Vector3 p = me->GetPosition();
    EXPECT_GE(p.x, -3);
    EXPECT_LE(p.x, 2);
    EXPECT_GE(p.z, -3);
    EXPECT_LE(p.z, 2);
    // The panel plays its closing and goes away.
    EXPECT_GT(FramesUntil([&] { return !PanelShown(); }, 60), 0);
}

TEST_F(BattleScene, ASelfDestructionShowsItsCaptionAndNoKiller)
{
    // A killer number of -1 belongs to no tank and marks a self-destruction.
    PlayerManager::RequestRPCDead(me->GetRealtimePlayerID(), -1);
    // Rank 3 is set so that the last check can tell a place left out of the text from one that was
    // never given.
    InGameScene::SetGameOverMyPlayerRank(3);
    InGameScene::SetGameOverMyPlayerKill(0);
    ASSERT_GT(FramesUntil([&] { return PanelShown(); }, 60), 0);
    GameOver* over = Panel();
    EXPECT_TRUE(Shown(over->_jimetuShimasita));
    EXPECT_FALSE(Shown(over->_taosareMashita));
    EXPECT_FALSE(Shown(over->_playerName));
    EXPECT_FALSE(Shown(over->_characterButton));
    EXPECT_FALSE(Shown(over->_faceImage));
    // The panel's killer is the player's own tank here and not null, so code that follows it still
    // has a tank.
    EXPECT_EQ(over->_killer.Get(), me);
    EXPECT_EQ(over->_result->text, "最終記録 0KILL") << "no place without a kill";
}

TEST_F(BattleScene, LeavingLeavesTheRoomOnceAndHeadsForTheLobby)
{
    auto& client = engine::net::RoomConnection::Client();
    ASSERT_TRUE(client.InRoom());
    InGameScene::LeaveRoomToLobby();
    EXPECT_FALSE(client.InRoom());
    // Back in a room before the fade ends: a second call changes nothing.
    ASSERT_TRUE(client.StartOfflineRoom("again"));
    engine.Step(kFrame);
    InGameScene::LeaveRoomToLobby();
    engine.Step(kFrame);
    EXPECT_TRUE(client.InRoom());
    EXPECT_GT(FramesUntil([] { return MySceneManager::Instance()->GetCurrentSceneNo() == MySceneManager::Scene::Room; }, 60), 0);
}

TEST_F(BattleScene, TheHudCaptionAndTheExitQuestion)
{
    InGameUI* ui = InGameUI::Instance();
    ASSERT_NE(ui, nullptr);
    EXPECT_NE(InGameUI::GetPlayerHPGauge(), nullptr);
    EXPECT_EQ(ui->_roomChannelName->text, "チャンネル 1\n練習ルーム");

    ui->OnPushExitGame();
    Popup* ask = engine.FindObjectOfType<Popup>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->_popupText->text, "ルームから退出しますか？");
    ASSERT_GT(FramesUntil([&] { return ask->GetMode() == Popup::PopMode::Main; }, 60), 0);
    ask->ButtonPushYES();
    EXPECT_FALSE(engine::net::RoomConnection::Client().InRoom());
}

TEST_F(BattleScene, TheHudLifeGaugeShowsTheLocalTanksLife)
{
    Gauge* gauge = InGameUI::GetPlayerHPGauge();
    ASSERT_NE(gauge, nullptr);
    // The gauge is fed by the tank's update, so it needs a frame before its text can be read.
    engine.Step(kFrame);
    EXPECT_EQ(gauge->_text->text, "1000/1000");
    // The bar's width at full life is the measure for the check after the hit.
    const float full = gauge->_gauge->Size().x;
    ASSERT_GT(full, 0);

    // Out of the safe zone, a hit shows at once in the number and the bar.
    me->SetForcePosAngle({10, 0, 10}, 0);
    // The wait is needed because the tank learns that it has left the zone in a later frame, not
    // from being moved.
    ASSERT_GT(FramesUntil([&] { return !me->IsOnSafetyZone(); }, 30), 0);
    me->OnDamage(1, 300);
    ASSERT_EQ(me->GetHP(), 700);
    // The gauge draws what the tank fed it the frame before; by then a point may have come back.
    engine.Step(kFrame);
    engine.Step(kFrame);
    EXPECT_TRUE(gauge->_text->text == "700/1000" || gauge->_text->text == "701/1000") << gauge->_text->text;
    // The tolerance is 2 thousandths of the full width, or 2 points of 1000, so a bar at 701
    // passes as well.
    EXPECT_NEAR(gauge->_gauge->Size().x, full * 0.7f, full * 0.002f);
}

TEST_F(BattleScene, TheItemCountersFollowTheLocalTank)
{
    auto* counts = engine.FindObjectOfType<IngameItemCount>();
    ASSERT_NE(counts, nullptr);
    using I = ItemManager::eItemType;
    // Two of one item, one of another and none of a third show that each counter counts its own
    // type.
    me->AddGetItemTypeToList(I::LifeUp);
    me->AddGetItemTypeToList(I::LifeUp);
    me->AddGetItemTypeToList(I::TurboChargeUp);
    engine.Step(kFrame);
    EXPECT_EQ(counts->_textLifeUp->text, "x2");
    EXPECT_EQ(counts->_textTurboChargeUp->text, "x1");
    EXPECT_EQ(counts->_textAttackPowerUp->text, "x0");
    Image* ex = counts->_imageExItem.Get();
    EXPECT_FALSE(ex->GetGameObject()->ActiveSelf()) << "no special weapon, no icon";

    me->ApplyItemExAttack(I::ExAttackLaser);
    engine.Step(kFrame);
    EXPECT_TRUE(ex->GetGameObject()->ActiveSelf());
    // The icons are ordered by eExItem, a different enum from the item type given above, so the
    // counter has to translate between them.
    EXPECT_EQ(ex->sprite, counts->_exItemSprites[static_cast<int>(IngameItemCount::eExItem::ExAttackLaser)]);
    // Called directly while the laser icon is showing, so the check proves that the icon is taken
    // away and not merely never shown.
    counts->ShowEx(I::LifeUp);
    EXPECT_FALSE(ex->GetGameObject()->ActiveSelf()) << "a stat item is no special weapon";
}

TEST(BattleSceneEntry, WithoutARoomConnectionItGoesBackToTheLobby)
{
    ClientEngine engine{Seeded()};
    common::Log::SetThreadSink([](common::LogLevel, const std::string&) {});
    auto* manager = GameObject::Create("MySceneManager")->AddComponentWith<MySceneManager>([](MySceneManager& m) {
        m._dontDestroyOnLoad = true;
    });
    ASSERT_FALSE(engine::net::RoomConnection::Client().IsConnected());
    auto* scene = GameObject::Create("InGameScene")->AddComponent<InGameScene>();
    EXPECT_TRUE(scene->_isLeave);
    for (int i = 0; i < 60 && manager->GetCurrentSceneNo() != MySceneManager::Scene::Room; ++i) engine.Step(kFrame);
    EXPECT_EQ(manager->GetCurrentSceneNo(), MySceneManager::Scene::Room);
    common::Log::SetThreadSink(nullptr);
}

TEST_F(BattleScene, TheMemberListShowsEachPartnersOwnFace)
{
    PopupManager::OpenPopupRoomPlayers();
    engine.Step(kFrame);
    std::vector<PopupNode_RoomPlayers*> rows = engine.FindObjectsOfType<PopupNode_RoomPlayers>();
    ASSERT_EQ(rows.size(), InGameObjectManager::GetPlayerList().size());
    const std::vector<SpriteRef> faces = FaceSprites::All();
    int coloured = 0;
    for (PopupNode_RoomPlayers* row : rows) {
        ASSERT_TRUE(row->_faceImage) << "each row has its face";
        const int16_t type = row->_userData->chara_type;
        EXPECT_EQ(row->_faceImage->_image->sprite, faces.at(size_t(type))) << row->_userData->player_id;
        coloured += type != 0;
    }
    EXPECT_GT(coloured, 0) << "the partners are not all white cats";
}
