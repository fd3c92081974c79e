#include "game/debug/StatusLine.h"

#include <nlohmann/json.hpp>

#include "game/battle/ItemManager.h"
#include "game/foundation/MySceneManager.h"

namespace game {

std::string StatusLine()
{
    Engine& engine = Engine::Current();
    nlohmann::ordered_json status;
    status["scene"] = engine.SceneName();
    status["frame"] = engine.GetTime().frameCount;
    MySceneManager* manager = MySceneManager::Instance();
    status["fading"] = manager ? manager->isFading : false;
    status["items"] = ItemManager::GetActiveItemCount();
    return status.dump();
}

}  // namespace game
