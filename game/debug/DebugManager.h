#pragma once
// The debug text overlay: lines added during a frame are drawn together at the top left of
// the screen (white on half-transparent black, 320 units wide, 16 per line); the next
// frame's first line starts a fresh list. Holding the left Control key runs the game at a
// tenth of its speed.
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/SingletonMonoBehaviour.h"

namespace game {

class DebugManager : public SingletonMonoBehaviour<DebugManager> {
public:
    static constexpr int t_maxStringLength = 2048;
    std::string _dispString;
    int _debugStringCount = 0;
    bool _disped = false;
    // The label and its background (scene data).
    Ref<engine::Text> _label;
    Ref<Image> _background;

    // Nothing without a live manager, or while it is switched off.
    static void AddDebugString(const std::string& debugString);

    void Awake() override;
    void Update() override;
    void OnGUI() override;
    void OnDisable() override;
};

}  // namespace game
