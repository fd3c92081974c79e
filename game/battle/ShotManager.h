#pragma once
// Every projectile of a battle. Shots are not networked objects: the firing message reaches
// every device and each one makes the same shot from its pool here and flies it alone. The
// hit tank's own device judges a hit and ends the shot everywhere with RPCDisableShot.
#include <array>
#include <cstdint>
#include <string>

#include "engine/net/RoomView.h"
#include "game/foundation/GameObjectPool.h"
#include "game/foundation/ShotType.h"
#include "game/foundation/SingletonMonoBehaviour.h"

namespace game {

class BaseShot;

class ShotManager : public SingletonMonoBehaviour<ShotManager> {
public:
    using eShotType = ShotType;
    static constexpr int t_shotTypeCount = static_cast<int>(eShotType::Max);
    // Shot numbers run 0..9999; explosions left by mines and bombs carry -1.
    static constexpr int t_maxShotID = 9999;
    static constexpr int t_childShotID = -1;

    // Scene data: the object template of each shot type, by name.
    std::array<std::string, t_shotTypeCount> _shotPrefabs;
    // Scene data: the endpoint of RPCDisableShot (on this object).
    Ref<engine::net::RoomView> _realtimeView;

    void Awake() override;

    // Makes a shot on this device. Out-of-range types and numbers make nothing; a negative
    // power counts as 0.
    static void SetShot(int16_t shotOwnerRealtimePlayerID, int shotID, eShotType type, Vector3 pos, Vector3 vec,
                        int16_t attackPower);
    // Ends the shot on every device, this one included.
    static void SetForceDisableShot(int16_t shotOwnerRealtimePlayerID, int shotID, eShotType type);
    void RPCDisableShot(int16_t viewID, int16_t shotID, int16_t type);
    // Ends, here only, every shot of that owner that goes with its owner.
    static void DisableTargetPlayerShotAll(int16_t viewID);
    // The first shot of that identity in pool order, flying or ended; null when none.
    static BaseShot* GetShotFromID(int16_t viewID, int shotID, eShotType type);

    GameObject* GetShotFromPool(eShotType type);
    void AddShotPool(eShotType type, GameObject* obj);
    GameObjectPool* GetPool(eShotType type);

    static bool IsValidType(int type) { return type >= 0 && type < t_shotTypeCount; }
    static bool IsValidShotID(int shotID) { return shotID >= t_childShotID && shotID <= t_maxShotID; }

private:
    std::array<GameObjectPool, t_shotTypeCount> _shotPool;
};

}  // namespace game
