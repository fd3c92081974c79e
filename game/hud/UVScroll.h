#pragma once
// Scrolls the texture of its object's material with game time; every object sharing the
// material scrolls with it.
#include "engine/render/MeshRenderer.h"
#include "game/GameBase.h"

namespace game {

class UVScroll : public Component {
public:
    Vector2 _scrollSpeed{0, 0};  // texture widths per second
    Ref<MeshRenderer> _render;

    void Start() override;
    void Update() override;
};

}  // namespace game
