#pragma once
// The first scene's component: application settings, then the fade to the login scene.
#include "game/GameBase.h"

namespace game {

class BootScene : public Component {
public:
    void Start() override;
};

}  // namespace game
