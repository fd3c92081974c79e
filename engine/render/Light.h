#pragma once
// A directional light: it shines along its object's forward direction.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.88f, 1};
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.7f;  // 0: no darkening, 1: black
    float shadowBias = 0.002f;

    // The first enabled light of the scene, or null.
    static Light* Main();
};

}  // namespace engine
