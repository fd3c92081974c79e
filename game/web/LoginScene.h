#pragma once
// The login scene's controller. The connection manager reaches it before the login flow
// itself exists in a scene: the disconnect flag tells the next login scene to explain a
// lost connection.
#include "game/foundation/BaseScene.h"

namespace game {

class LoginScene : public BaseScene<LoginScene> {
public:
    // Per client.
    static thread_local bool t_isDisconnectGame;
    static void SetDisconnectFlag(bool flag) { t_isDisconnectGame = flag; }
};

}  // namespace game
