/*
 * Sets up the battle's layers and answers questions about them. DefineLayers must come before
 * Awake, which turns layer names into masks. The masks are per thread, so each client thread needs
 * its own Awake.
 */
#include "game/battle/GameDef.h"

#include <mutex>

#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"

namespace game {

// Compares by name lookup, so it works without the masks Awake fills.
bool GameDef::IsGroundTreatedLayer(int layer)
{
    return layer == LayerMask::NameToLayer(t_layerGround) || layer == LayerMask::NameToLayer(t_layerGimmick);
}

bool GameDef::IsSafetyZoneLayer(int layer) { return layer == LayerMask::NameToLayer(t_layerSafety); }

int GameDef::GetGroundTreatedLayerMask()
{
    // Unlike IsGroundTreatedLayer, this includes PlayerGround. Before Awake has run on this thread
    // the result is 0, which matches no layer.
    return t_layerGroundMask | t_layerGimmickMask | t_layerPlayerGroundMask;
}

void GameDef::Awake()
{
    SingletonMonoBehaviour<GameDef>::Awake();
    t_layerGroundMask = LayerMask::GetMask({t_layerGround});
    t_layerGimmickMask = LayerMask::GetMask({t_layerGimmick});
    t_layerSafetyMask = LayerMask::GetMask({t_layerSafety});
    t_layerPlayerGroundMask = LayerMask::GetMask({t_layerPlayerGround});
}

void GameDef::DefineLayers()
{
    static std::once_flag once;
    // Layers are shared by the whole process, so later calls do nothing.
    std::call_once(once, [] {
        LayerMask::Define(t_layerIndexGround, t_layerGround);
        LayerMask::Define(t_layerIndexGimmick, t_layerGimmick);
        LayerMask::Define(t_layerIndexSafety, t_layerSafety);
        LayerMask::Define(t_layerIndexPlayerGround, t_layerPlayerGround);
        LayerMask::Define(t_layerIndexPlayer, "Player");
        LayerMask::Define(t_layerIndexShot, "Shot");
        LayerMask::Define(t_layerIndexItem, "Item");
        // Shots and items only meet tanks, boxes and the level; items only tanks.
        Physics::IgnoreLayerCollision(t_layerIndexShot, t_layerIndexShot);
        Physics::IgnoreLayerCollision(t_layerIndexShot, t_layerIndexItem);
        // Item is in its own list, so items ignore each other; Player is absent, so tanks can
        // still touch them.
        for (int other : {t_layerIndexItem, t_layerIndexGround, t_layerIndexGimmick, t_layerIndexSafety,
                          t_layerIndexPlayerGround})
            Physics::IgnoreLayerCollision(t_layerIndexItem, other);
    });
}

}  // namespace game
