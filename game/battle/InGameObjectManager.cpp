#include "game/battle/InGameObjectManager.h"

#include <algorithm>
#include <limits>

#include "game/battle/Player.h"
#include "game/ui/PopupRoomPlayers.h"

namespace game {

void InGameObjectManager::SetMyPlayer(Player* player)
{
    if (InGameObjectManager* self = Instance()) self->_myPlayer = player;
}

Player* InGameObjectManager::GetMyPlayer()
{
    InGameObjectManager* self = Instance();
    return self ? self->_myPlayer.Get() : nullptr;
}

void InGameObjectManager::Awake()
{
    SingletonMonoBehaviour<InGameObjectManager>::Awake();
    RoomMembers::t_list = [] {
        std::vector<RoomMembers::Member> members;
        if (!Instance()) return members;
        for (Player* player : GetPlayerList()) members.push_back({player->GetUserData(), player->GetRealtimePlayerID()});
        return members;
    };
    RoomMembers::t_localPlayerID = &GetMyRealtimePlayerID;
    RoomMembers::t_nameOf = &GetPlayerNameFromRealtimePlayerID;
}

int16_t InGameObjectManager::GetMyRealtimePlayerID()
{
    Player* me = GetMyPlayer();
    return me ? me->GetRealtimePlayerID() : int16_t(-1);
}

std::vector<Player*> InGameObjectManager::GetPlayerList()
{
    std::vector<Player*> out;
    if (InGameObjectManager* self = Instance())
        for (auto& p : self->_listPlayer)
            if (Player* player = p.Get()) out.push_back(player);
    return out;
}

// Counts a freshly built list, because _listPlayer can hold references whose Get gives null and
// its own size would include them.
int InGameObjectManager::GetPlayerCount() { return static_cast<int>(GetPlayerList().size()); }

Player* InGameObjectManager::GetPlayerFromRealtimePlayerID(int realtimePlayerID)
{
    InGameObjectManager* self = Instance();
    if (!self) return nullptr;
    for (auto& p : self->_listPlayer)
        if (Player* player = p.Get(); player && player->GetRealtimePlayerID() == realtimePlayerID) return player;
    return nullptr;
}

Player* InGameObjectManager::GetPlayerFromLoginID(const std::string& loginID)
{
    InGameObjectManager* self = Instance();
    if (!self) return nullptr;
    for (auto& p : self->_listPlayer)
        if (Player* player = p.Get(); player && player->GetPlayerLoginID() == loginID) return player;
    return nullptr;
}

// An unknown number gives an empty string, which a caller can't tell from a tank whose name is
// empty.
std::string InGameObjectManager::GetPlayerNameFromRealtimePlayerID(int realtimePlayerID)
{
    Player* player = GetPlayerFromRealtimePlayerID(realtimePlayerID);
    return player ? player->GetPlayerName() : "";
}

void InGameObjectManager::AddInGameObject(IngameObject* obj)
{
    InGameObjectManager* self = Instance();
    if (self && obj) self->_listInGameObject.emplace_back(obj);
}

void InGameObjectManager::RemoveInGameObject(IngameObject* obj)
{
    InGameObjectManager* self = Instance();
    if (!self || !obj) return;
    auto& l = self->_listInGameObject;
    // The remaining entries keep their order, and an object that was added twice loses both
    // entries at once. Since obj is not null here, references whose Get gives null stay in the
    // list.
    l.erase(std::remove_if(l.begin(), l.end(), [obj](const Ref<IngameObject>& r) { return r.Get() == obj; }), l.end());
}

void InGameObjectManager::AddPlayer(Player* player)
{
    InGameObjectManager* self = Instance();
    if (self && player) self->_listPlayer.emplace_back(player);
}

void InGameObjectManager::RemovePlayer(Player* player)
{
    InGameObjectManager* self = Instance();
    if (!self || !player) return;
    auto& l = self->_listPlayer;
    l.erase(std::remove_if(l.begin(), l.end(), [player](const Ref<Player>& r) { return r.Get() == player; }), l.end());
}

template <class Skip> Player* InGameObjectManager::Nearest(Vector3 from, Skip skip, float& length) const
{
    length = std::numeric_limits<float>::max();
    Player* nearest = nullptr;
    for (auto& p : _listPlayer) {
        Player* player = p.Get();
        if (!player || skip(*player)) continue;
        float d = Vector3::Distance(player->GetLastSyncPosition(), from);
        // Strictly less: with distances 12, 7 and 7 the length becomes 12, then 7, and the third
        // tank is turned down.
        if (d < length) {
            length = d;
            nearest = player;
        }
    }
    return nearest;
}

Player* InGameObjectManager::GetNearPlayer(const Player* me, float& length)
{
    // Set before the checks, so that an early return also leaves the caller a defined length.
    length = std::numeric_limits<float>::max();
    InGameObjectManager* self = Instance();
    if (!self || !me) return nullptr;
    // Measures from the current transform of `me`, while the others count by their last received
    // positions. The skip rule compares addresses, so it doesn't depend on player numbers.
    return self->Nearest(me->GetTransform()->Position(), [me](const Player& p) { return &p == me; }, length);
}

Player* InGameObjectManager::GetNearPlayer(int ignorePlayerViewID, Vector3 pos, float& length)
{
    length = std::numeric_limits<float>::max();
    InGameObjectManager* self = Instance();
    if (!self) return nullptr;
    return self->Nearest(pos, [ignorePlayerViewID](const Player& p) { return p.GetRealtimePlayerID() == ignorePlayerViewID; },
                         length);
}

}  // namespace game
