#pragma once
// The registry of the battle: every in-game object, the tanks in creation order, the local
// player's own tank, lookups by player number and login ID, and the nearest-tank search
// that sets how often a tank sends its position. Every static is harmless without an
// instance.
#include <cstdint>
#include <string>
#include <vector>

#include "game/foundation/SingletonMonoBehaviour.h"

namespace game {

class IngameObject;
class Player;

class InGameObjectManager : public SingletonMonoBehaviour<InGameObjectManager> {
public:
    // Also lends the members to the room-members popup (RoomMembers).
    void Awake() override;
    static void SetMyPlayer(Player* player);
    static Player* GetMyPlayer();
    // The local tank's number, -1 without one.
    static int16_t GetMyRealtimePlayerID();
    // The tanks that still exist, in creation order.
    static std::vector<Player*> GetPlayerList();
    static int GetPlayerCount();
    static Player* GetPlayerFromRealtimePlayerID(int realtimePlayerID);
    static Player* GetPlayerFromLoginID(const std::string& loginID);
    static std::string GetPlayerNameFromRealtimePlayerID(int realtimePlayerID);

    static void AddInGameObject(IngameObject* obj);
    static void RemoveInGameObject(IngameObject* obj);
    static void AddPlayer(Player* player);
    static void RemovePlayer(Player* player);

    // The other tank nearest to `me` by the positions last received from their owners;
    // none and the largest float when there is none. The first of equal distances wins.
    static Player* GetNearPlayer(const Player* me, float& length);
    // The same measured from pos, skipping the tank numbered ignorePlayerViewID.
    static Player* GetNearPlayer(int ignorePlayerViewID, Vector3 pos, float& length);

    std::vector<Ref<IngameObject>> _listInGameObject;
    std::vector<Ref<Player>> _listPlayer;
    Ref<Player> _myPlayer;

private:
    template <class Skip> Player* Nearest(Vector3 from, Skip skip, float& length) const;
};

}  // namespace game
