#include "game/hud/UVScroll.h"

#include <cmath>

namespace game {

namespace {
float Wrap01(float v) { return v - std::floor(v); }
}  // namespace

void UVScroll::Start()
{
    _render = GetComponent<MeshRenderer>();
    if (_render && _render->material) _render->material->mainTextureOffset = {0, 0};
}

void UVScroll::Update()
{
    if (!_render || !_render->material) return;
    // In double: a float product of a long game time loses the fraction.
    const double t = GetGameObject()->GetEngine().GetTime().time;
    _render->material->mainTextureOffset = {Wrap01(static_cast<float>(std::fmod(t * _scrollSpeed.x, 1.0))),
                                            Wrap01(static_cast<float>(std::fmod(t * _scrollSpeed.y, 1.0)))};
}

}  // namespace game
