#pragma once
// The small "network in progress" overlay: shown with a text while the web API client or
// the connection manager works, it hides itself on the second frame after both are idle.
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/foundation/SingletonMonoBehaviour.h"

namespace game {

class Networking : public SingletonMonoBehaviour<Networking> {
public:
    Ref<engine::Text> _showText;      // scene data
    Ref<engine::Canvas> _targetCanvas;  // found at run time
    int _closeCount = -1;               // -1: stay visible; otherwise frames until hidden

    // Attaches to the interface canvas, shows the text and draws above everything else.
    static void Show(const std::string& str);
    void SetClose() { _closeCount = 1; }

    void Start() override;
    void Update() override;

    // The overlay object (a dimmed band with the text), for scene data.
    static Networking* Create(Transform* parent = nullptr);

private:
    void AttachToCanvas();
};

}  // namespace game
