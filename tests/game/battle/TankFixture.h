#pragma once
// A battle on one device for tank tests: the small arena, an offline room whose only member
// is the local tank (number 1), the registry and player messages, the follow camera, the
// sticks and buttons, shots, items, effects, and a sound manager whose null backend records
// what played. Frames
// advance by exactly 1/30 s and the random numbers are seeded.
#include <gtest/gtest.h>

#include <string>

#include "common/Log.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Registry.h"
#include "engine/net/RoomConnection.h"
#include "engine/platform/ClientEngine.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/IngameCamera.h"
#include "game/battle/MainGameInput.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerManager.h"
#include "game/online/RealtimeNetworkManager.h"
#include "game/scenes/ArenaTestSceneData.h"
#include "game/scenes/BattleControlsData.h"
#include "game/scenes/BattleTankData.h"
#include "game/scenes/GameScenes.h"
#include "game/ui/SceneUi.h"

namespace game::test {

inline EngineOptions Seeded()
{
    EngineOptions o;
    o.randomSeed = 12345;
    o.dataDir = ::testing::TempDir() + "/tank-fixture";
    return o;
}

struct TankFixture : ::testing::Test {
    static constexpr float kFrame = 1.0f / 30;
    ClientEngine engine{Seeded()};
    NullAudioBackend* audio = engine.Get<NullAudioBackend>();
    MainGameInput* input = nullptr;
    IngameCamera* camera = nullptr;
    Player* me = nullptr;

    void SetUp() override
    {
        common::Log::SetThreadSink([](common::LogLevel, const std::string&) {});
        RegisterGameScenes();
        ASSERT_TRUE(engine.LoadSceneNow(kArenaTestSceneName));
        for (const char* t : {"SoundManager", "ShotManager", "ItemManager", "EffectManager", "NumEffectManager"})
            ObjectTemplates::Instantiate(t);
        RealtimeNetworkManager::SetPlayerDataForRealtimePlayer("たま", "tama", 0, 1500, 3, 4);
        ASSERT_TRUE(engine::net::RoomConnection::Client().StartOfflineRoom("test"));
        AddPlayerManagers();
        camera = AddIngameCamera();
        input = BuildBattleControls(SceneUi::CreateCanvas("Canvas")->GetTransform());
        Frames(2);
        me = InGameObjectManager::GetMyPlayer();
        ASSERT_NE(me, nullptr);
        // The arena here has no safe zone around the spawn: start outside it.
        me->RPCSetDisableSafezone();
        audio->ClearPlays();
    }
    void TearDown() override { common::Log::SetThreadSink(nullptr); }

    void Frames(int n) { engine.RunFrames(n, kFrame); }
    // Frames until done() holds, at most limit; the frames it took, or -1.
    template <class F> int FramesUntil(F done, int limit = 600)
    {
        for (int i = 1; i <= limit; ++i) {
            engine.Step(kFrame);
            if (done()) return i;
        }
        return -1;
    }
    int Played(const std::string& clip) const
    {
        int n = 0;
        for (auto& p : audio->Plays()) n += p.clip == clip;
        return n;
    }
    // Another room member's tank, made as the registry makes one for a member who enters,
    // already off the safe zone.
    Player* Replica(int16_t number, int16_t chara = 1, int16_t rate = 1500, const std::string& login = "")
    {
        engine::net::RoomPlayer m;
        m.number = number;
        std::string id = login.empty() ? "p" + std::to_string(number) : login;
        m.properties = {{"n", "ねこ" + std::to_string(number)}, {"l", id}, {"c", chara}, {"r", rate},
                        {"w", int32_t(0)}, {"m", int32_t(0)}};
        Player* p = PlayerManager::Instance()->CreatePlayerFromRealtimePlayer(m);
        Frames(1);
        p->RPCSetDisableSafezone();
        return p;
    }
    static int64_t Pack(Vector3 pos, float angle)
    {
        TransformParamSerializer s;
        s.Serialize(pos, angle);
        return s.GetData();
    }
};

}  // namespace game::test
