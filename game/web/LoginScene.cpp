#include "game/web/LoginScene.h"

namespace game {

thread_local bool LoginScene::t_isDisconnectGame = false;

}  // namespace game
