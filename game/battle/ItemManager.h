#pragma once
// The power-ups on the battle field: the item table, a fixed pool of 96 item objects and the
// item messages. Only the room's master client decides that an item appears, which slot it
// takes and who picked it up; every device shows the same item in the same slot.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/RoomSubscription.h"
#include "engine/net/RoomView.h"
#include "game/battle/ItemInfo.h"
#include "game/battle/TransformParamSerializer.h"
#include "game/foundation/ItemType.h"
#include "game/foundation/SingletonMonoBehaviour.h"

namespace game {

class BaseItem;

class ItemManager : public SingletonMonoBehaviour<ItemManager>, public engine::net::RoomListener {
public:
    using eItemType = ItemType;
    static constexpr int t_itemTypeCount = static_cast<int>(eItemType::Max);
    static constexpr int t_maxItemNum = 96;
    static const std::array<ItemInfo, t_itemTypeCount> t_itemInfomations;

    // Scene data: the item template (one for all types) by name, and the message endpoint.
    std::string _itemPrefab;
    Ref<engine::net::RoomView> _realtimeView;

    ItemManager();
    ~ItemManager() override;
    void Awake() override;
    void Start() override;

    static bool IsValidType(int type) { return type >= 0 && type < t_itemTypeCount; }
    static const ItemInfo* GetItemInfo(eItemType type);
    static std::string GetItemName(eItemType type);
    static ItemInfo::eRare GetItemRare(eItemType type);
    static std::string GetItemNotificationString(eItemType type);
    static int GetItemMaxEffectNum(eItemType type);
    static const std::vector<eItemType>* GetCommonItemList();
    static const std::vector<eItemType>* GetRareItemList();
    static eItemType GetRandomCommonItem();
    static eItemType GetRandomRareItem();

    // Asks the master for an item (the master makes it at once). angle: the appear hop's
    // heading in degrees, negative to hop in place.
    static void SpawnItemRequest(eItemType itemType, Vector3 position, float angle);
    // The same for a game master's tools: the request the room service passes on only from
    // a game master's login.
    static void MasterModeSpawnItemRequest(eItemType itemType, Vector3 position, float angle);
    // Master only: takes the lowest free slot, shows the item and tells the others.
    static void SpawnItem(eItemType itemType, Vector3 position, float angle);
    // This device's tank touched the item: the master decides who gets it.
    static void GetItemRequest(int itemID, int16_t playerViewID);
    // Master: every standing item to one member that just joined.
    void SyncItemAll(int16_t targetPlayer);

    int GetItemIDFromPool() const;
    BaseItem* GetItemFromID(int id) const;
    // Items standing on this device.
    static int GetActiveItemCount();

    void RPCSpawnRequest(int16_t itemType, int64_t transformParam);
    void RPCMasterModeSpawnRequest(int16_t itemType, int64_t transformParam);
    void RPCRespawnItem(int16_t itemID, int16_t itemType, int64_t transformParam);
    void RPCGetItemRequest(int16_t itemID, int16_t playerViewID);
    void RPCGetItem(int16_t itemID, int16_t playerViewID);
    void RPCSyncItem(std::vector<int16_t> itemIDs, std::vector<int16_t> itemTypes, std::vector<int16_t> itemTimes,
                     std::vector<int64_t> transformParams);
    void RPCRespawnItemFromAllSync(int16_t itemID, int16_t itemType, float itemTime, int64_t transfromParam);

    void OnPlayerEntered(const engine::net::RoomPlayer& player) override;

private:
    static bool IsMasterClient();
    // A spawn: made at once on the master, otherwise asked of it with this call.
    template <class Call> static void Request(eItemType itemType, Vector3 position, float angle);
    engine::net::RoomView* View() const { return _realtimeView.Get(); }

    std::vector<Ref<BaseItem>> _listItem;
    std::vector<eItemType> _listCommonItem;
    std::vector<eItemType> _listRareItem;
    TransformParamSerializer _paramSerializer;
    std::unique_ptr<engine::net::RoomSubscription> _roomEvents;
};

}  // namespace game
