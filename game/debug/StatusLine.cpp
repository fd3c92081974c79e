#include "game/debug/StatusLine.h"

#include <nlohmann/json.hpp>

#include "game/debug/UiDriver.h"
#include "game/foundation/MySceneManager.h"
#include "game/online/RoomScene.h"
#include "game/web/LoginScene.h"

namespace game {

std::string StatusLine()
{
    Engine& engine = Engine::Current();
    nlohmann::ordered_json status;
    status["scene"] = engine.SceneName();
    status["frame"] = engine.GetTime().frameCount;
    MySceneManager* manager = MySceneManager::Instance();
    status["fading"] = manager ? manager->isFading : false;
    // Where a driver stands: the login and lobby flows' states, and the newest open popup.
    LoginScene* login = LoginScene::Instance();
    status["loginState"] = login ? LoginScene::GetStateName(login->GetState()) : "";
    RoomScene* lobby = RoomScene::Instance();
    status["roomState"] = lobby ? RoomScene::GetStateName(lobby->GetState()) : "";
    status["popup"] = UiDriver::PopupText(UiDriver::TopPopup());
    status["popups"] = UiDriver::PopupTexts().size();
    return status.dump();
}

}  // namespace game
