// The web API client and the record holders, which live for the whole run, and the network
// overlay that scenes place on their interface canvas.
#include "engine/core/Registry.h"
#include "game/scenes/WebServicesData.h"
#include "game/web/CampaignManager.h"
#include "game/web/NetworkManager.h"
#include "game/web/Networking.h"
#include "game/web/UserDataManager.h"

namespace game {

void RegisterWebServicesTemplates()
{
    ObjectTemplates::Register("WebServices", [](Transform* parent) {
        GameObject* go = GameObject::Create("WebServices", parent);
        go->AddComponentWith<NetworkManager>([](NetworkManager& m) { m._dontDestroyOnLoad = true; });
        go->AddComponent<UserDataManager>();
        go->AddComponent<CampaignManager>();
        go->AddComponent<PlayerDataManager>();
        return go;
    });
    ObjectTemplates::Register("Networking", [](Transform* parent) { return Networking::Create(parent)->GetGameObject(); });
}

}  // namespace game
