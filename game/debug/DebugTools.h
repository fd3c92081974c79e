#pragma once
// The switch of the debug tools (setting debug_tools, key F3; off by default) and what they
// show while on: the text overlay, the memory and frame-rate readout, a label over every
// in-game object (name, position), a few lines of the run's state and a box over every collider that is not level
// geometry (solid ones red, triggers yellow). Lives for the whole run.
#include <map>

#include "game/debug/DebugObjectInfo.h"
#include "game/foundation/SingletonMonoBehaviour.h"

namespace game {

class DebugTools : public SingletonMonoBehaviour<DebugTools> {
public:
    // Scene data: the overlay canvas, where the labels go, and the gizmo drawer's object.
    Ref<GameObject> _overlay;
    Ref<GameObject> _labelRoot;
    Ref<GameObject> _gizmos;
    std::string _labelPrefab = "DebugObjectInfo";

    static bool IsEnabled();
    void SetEnabled(bool on);

    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void Apply();
    void UpdateLabels();
    void DrawColliders();

    bool _enabled = false;
    std::map<uint64_t, Ref<DebugObjectInfo>> _labels;  // by target instance id
};

}  // namespace game
