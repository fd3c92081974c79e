#pragma once
// Names of the physics layers the battle uses and their bit masks.
#include "game/foundation/SingletonMonoBehaviour.h"

namespace game {

class GameDef : public SingletonMonoBehaviour<GameDef> {
public:
    static constexpr const char* t_layerGround = "Ground";
    static constexpr const char* t_layerGimmick = "Gimmick";
    static constexpr const char* t_layerSafety = "Safety";
    static constexpr const char* t_layerPlayerGround = "PlayerGround";

    // 0 until a GameDef is created on this client.
    static inline thread_local int t_layerGroundMask = 0;
    static inline thread_local int t_layerGimmickMask = 0;
    static inline thread_local int t_layerSafetyMask = 0;
    static inline thread_local int t_layerPlayerGroundMask = 0;

    static bool IsGroundTreatedLayer(int layer);
    static bool IsSafetyZoneLayer(int layer);
    static int GetGroundTreatedLayerMask();

    void Awake() override;

    // The project's layer table and collision matrix for the battle (before the first frame).
    static void DefineLayers();
    // Layers of the battle's own objects.
    static constexpr int t_layerIndexGround = 8;
    static constexpr int t_layerIndexGimmick = 9;
    static constexpr int t_layerIndexSafety = 10;
    static constexpr int t_layerIndexPlayerGround = 11;
    static constexpr int t_layerIndexPlayer = 12;
    static constexpr int t_layerIndexShot = 13;
    static constexpr int t_layerIndexItem = 14;
};

}  // namespace game
