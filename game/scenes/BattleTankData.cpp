// The tank side of the battle scene: the registry, the player messages with their room
// endpoint, the follow camera, and, with no room service, a practice room on this device
// with sparring partners.
#include "engine/net/RoomConnection.h"
#include "engine/net/RoomView.h"
#include "engine/render/Camera.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/IngameCamera.h"
#include "game/battle/PlayerCharacter.h"
#include "game/battle/PlayerManager.h"
#include "game/battle/PracticeSparring.h"
#include "game/online/RealtimeNetworkManager.h"
#include "game/scenes/BattleTankData.h"
#include "game/web/UserDataManager.h"

namespace game {

// Sets up the players' side of a battle scene in three separate steps. The player manager and its
// RoomView share one object, so the manager is handed the endpoint directly. The camera step
// returns the follow component for its caller to wire up. The practice step opens an offline room
// only while the room client is disconnected.
void AddPlayerManagers()
{
    GameObject::Create("InGameObjectManager")->AddComponent<InGameObjectManager>();
    GameObject* go = GameObject::Create("PlayerManager");
    auto* view = go->AddComponent<engine::net::RoomView>();
    go->AddComponentWith<PlayerManager>([view](PlayerManager& m) { m._realtimeView = view; });
}

IngameCamera* AddIngameCamera()
{
    GameObject* go = GameObject::Create("Main Camera");
    go->AddComponentWith<Camera>([](Camera& c) {
        c.fieldOfView = 55;
        c.nearClip = 0.3f;
        c.farClip = 400;
    });
    return go->AddComponent<IngameCamera>();
}

bool AddPracticeSetup()
{
    auto& client = engine::net::RoomConnection::Client();
    if (client.GetState() != engine::net::RoomClient::State::Disconnected) return false;
    UserData guest;
    guest.nickname = "ゲスト";
    guest.player_id = "guest";
    auto user = UserDataManager::GetCurrentUserData();
    const UserData& me = user ? *user : guest;
    RealtimeNetworkManager::SetPlayerDataForRealtimePlayer(me.nickname, me.player_id, me.chara_type, me.rate,
                                                           me.wincount, me.losecount);
    if (!client.StartOfflineRoom("練習ルーム")) return false;
    GameObject::Create("PracticeSparring")->AddComponentWith<PracticeSparring>([&me](PracticeSparring& s) {
        s._characters.clear();
        for (int16_t cat = 0; cat < static_cast<int16_t>(PlayerCharacter::eCharacterType::Max); ++cat)
            if (cat != me.chara_type) s._characters.push_back(cat);
    });
    return true;
}

}  // namespace game
