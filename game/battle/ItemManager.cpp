#include "game/battle/ItemManager.h"

#include <algorithm>

#include "common/Log.h"
#include "engine/core/Registry.h"
#include "engine/net/RoomConnection.h"
#include "engine/net/RoomView.h"
#include "game/battle/BaseItem.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/Player.h"

namespace game {

namespace rpc = common::rpc;
using R = ItemInfo::eRare;
// Rows are found by the number of eItemType, so their order must follow the enum: row 8 is
// ExAttackRocket. A missing row does not compile, because ItemInfo has no default constructor, but
// two swapped rows would go unnoticed.
const std::array<ItemInfo, ItemManager::t_itemTypeCount> ItemManager::t_itemInfomations = {{
    {"ライフアップ", R::Common, "ライフ最大値増加アイテム ゲット！", 10},
    {"ライフ回復速度アップ", R::Common, "ライフ回復速度増加アイテム ゲット！", 10},
    {"移動速度アップ", R::Common, "移動速度増加アイテム ゲット！", 10},
    {"攻撃力アップ", R::Common, "攻撃力増加アイテム ゲット！", 10},
    {"攻撃回数アップ", R::Common, "攻撃回数増加アイテム ゲット！", 10},
    {"攻撃回復速度アップ", R::Common, "攻撃回復速度増加アイテム ゲット！", 10},
    {"ターボ時間アップ", R::Common, "ターボ時間増加アイテム ゲット！", 10},
    {"ターボ回復速度アップ", R::Common, "ターボ回復速度増加アイテム ゲット！", 10},
    {"ロケットショット", R::Rare, "EX攻撃 ロケットショット ゲット！", 1},
    {"ツインロケットショット", R::Rare, "EX攻撃 ツインロケットショット ゲット！", 1},
    {"トリプルロケットショット", R::Rare, "EX攻撃 トリプルロケットショット ゲット！", 1},
    {"レーザーショット", R::Rare, "EX攻撃 レーザーショット ゲット！", 1},
    {"地雷ショット", R::Rare, "EX攻撃 地雷ショット ゲット！", 1},
    {"ボムショット", R::Rare, "EX攻撃 ボムショット ゲット！", 1},
}};

ItemManager::ItemManager()
{
    // The lists follow from the Rare column, so changing a row's rarity is enough to move it to
    // the other draw. As the table stands, types 0 to 7 are common and 8 to 13 rare.
    for (int i = 0; i < t_itemTypeCount; ++i) {
        auto type = static_cast<eItemType>(i);
        (t_itemInfomations[i].Rare == R::Rare ? _listRareItem : _listCommonItem).push_back(type);
    }
}

ItemManager::~ItemManager() = default;

void ItemManager::Awake()
{
    SingletonMonoBehaviour<ItemManager>::Awake();
    if (IsDestroyPending()) return;
    if (!_realtimeView) _realtimeView = GetComponent<engine::net::RoomView>();
    using engine::net::ReceiveCall;
    ReceiveCall<rpc::SpawnRequest>(this, &ItemManager::RPCSpawnRequest);
    ReceiveCall<rpc::MasterModeSpawnRequest>(this, &ItemManager::RPCMasterModeSpawnRequest);
    ReceiveCall<rpc::RespawnItem>(this, &ItemManager::RPCRespawnItem);
    ReceiveCall<rpc::GetItemRequest>(this, &ItemManager::RPCGetItemRequest);
    ReceiveCall<rpc::GetItem>(this, &ItemManager::RPCGetItem);
    ReceiveCall<rpc::SyncItem>(this, &ItemManager::RPCSyncItem);
    _roomEvents = std::make_unique<engine::net::RoomSubscription>(this);
}

void ItemManager::Start()
{
    // Without a template the pool stays empty, GetItemIDFromPool returns -1 and spawns come to
    // nothing.
    if (_itemPrefab.empty()) return;
    _listItem.reserve(t_maxItemNum);
    for (int i = 0; i < t_maxItemNum; ++i) {
        GameObject* obj = ObjectTemplates::Instantiate(_itemPrefab);
        BaseItem* item = obj ? obj->GetComponent<BaseItem>() : nullptr;
        // The first failure ends the filling; slots made before it remain usable. An object
        // without a BaseItem is destroyed rather than left in the scene.
        if (!item) {
            if (obj) Object::Destroy(obj);
            common::Log::Error("item template " + _itemPrefab + " carries no item");
            return;
        }
        // The id equals the list index because items are appended in order and the loop stops at a
        // failure. GetItemFromID relies on this.
        item->SetItemID(i);
        _listItem.emplace_back(item);
        // Inactive means free, so a new slot has to start this way to be handed out.
        obj->SetActive(false);
    }
}

const ItemInfo* ItemManager::GetItemInfo(eItemType type)
{
    // None (-1) and Max (14) give null. The getters below turn that into an empty string, Common
    // or 0, so callers may pass None.
    return IsValidType(static_cast<int>(type)) ? &t_itemInfomations[static_cast<size_t>(type)] : nullptr;
}

std::string ItemManager::GetItemName(eItemType type)
{
    const ItemInfo* info = GetItemInfo(type);
    return info ? info->Name : std::string();
}

ItemInfo::eRare ItemManager::GetItemRare(eItemType type)
{
    const ItemInfo* info = GetItemInfo(type);
    return info ? info->Rare : R::Common;
}

std::string ItemManager::GetItemNotificationString(eItemType type)
{
    const ItemInfo* info = GetItemInfo(type);
    return info ? info->NotificationStr : std::string();
}

int ItemManager::GetItemMaxEffectNum(eItemType type)
{
    const ItemInfo* info = GetItemInfo(type);
    return info ? info->MaxEffectNum : 0;
}

const std::vector<ItemManager::eItemType>* ItemManager::GetCommonItemList()
{
    ItemManager* self = Instance();
    return self ? &self->_listCommonItem : nullptr;
}

const std::vector<ItemManager::eItemType>* ItemManager::GetRareItemList()
{
    ItemManager* self = Instance();
    return self ? &self->_listRareItem : nullptr;
}

namespace {
// A missing manager or an empty list gives LifeUp, even when a rare item was asked for.
ItemManager::eItemType RandomOf(const std::vector<ItemManager::eItemType>* list)
{
    if (!list || list->empty()) return ItemManager::eItemType::LifeUp;
    // The list size is passed as the upper bound, so this relies on RangeInt never returning that
    // bound.
    return (*list)[static_cast<size_t>(Random::RangeInt(0, static_cast<int>(list->size())))];
}
}  // namespace

ItemManager::eItemType ItemManager::GetRandomCommonItem() { return RandomOf(GetCommonItemList()); }
ItemManager::eItemType ItemManager::GetRandomRareItem() { return RandomOf(GetRareItemList()); }

bool ItemManager::IsMasterClient() { return engine::net::RoomConnection::Client().IsMasterClient(); }

void ItemManager::SpawnItemRequest(eItemType itemType, Vector3 position, float angle)
{
    Request<rpc::SpawnRequest>(itemType, position, angle);
}

void ItemManager::MasterModeSpawnItemRequest(eItemType itemType, Vector3 position, float angle)
{
    Request<rpc::MasterModeSpawnRequest>(itemType, position, angle);
}

template <class Call> void ItemManager::Request(eItemType itemType, Vector3 position, float angle)
{
    ItemManager* self = Instance();
    if (!self) return;
    if (IsMasterClient()) {
        SpawnItem(itemType, position, angle);
        return;
    }
    engine::net::RoomView* view = self->View();
    if (!view) return;
    self->_paramSerializer.Serialize(position, angle);
    view->Send(Call{static_cast<int16_t>(itemType), self->_paramSerializer.GetData()});
}

void ItemManager::SpawnItem(eItemType itemType, Vector3 position, float angle)
{
    ItemManager* self = Instance();
    if (!self || !IsMasterClient() || !IsValidType(static_cast<int>(itemType))) return;
    int id = self->GetItemIDFromPool();
    if (id < 0) return;
    // Placed where every receiver will decode it.
    self->_paramSerializer.Decrease(position, angle);
    self->_listItem[static_cast<size_t>(id)]->Respawn(itemType, self->_paramSerializer.GetPos(), angle);
    if (engine::net::RoomView* view = self->View())
        view->Send(rpc::RespawnItem{static_cast<int16_t>(id), static_cast<int16_t>(itemType), self->_paramSerializer.GetData()});
}

void ItemManager::GetItemRequest(int itemID, int16_t playerViewID)
{
    ItemManager* self = Instance();
    engine::net::RoomView* view = self ? self->View() : nullptr;
    if (!view) return;
    view->Send(rpc::GetItemRequest{static_cast<int16_t>(itemID), playerViewID});
}

void ItemManager::SyncItemAll(int16_t targetPlayer)
{
    engine::net::RoomView* view = View();
    if (!view) return;
    std::vector<int16_t> ids, types, times;
    std::vector<int64_t> transforms;
    for (auto& ref : _listItem) {
        BaseItem* item = ref.Get();
        if (!item || !item->GetGameObject()->ActiveSelf()) continue;
        ids.push_back(static_cast<int16_t>(item->ItemID()));
        types.push_back(static_cast<int16_t>(item->GetItemType()));
        times.push_back(static_cast<int16_t>(item->GetDisableTimer() * 100));
        // Where it lands, hopping in place there: replaying the hop from where it stands
        // now would put it somewhere else on the joiner (or leave it in mid-air).
        _paramSerializer.Serialize(item->GetLandingPosition(), -1);
        transforms.push_back(_paramSerializer.GetData());
    }
    view->Send(rpc::SyncItem{ids, types, times, transforms}, targetPlayer);
}

int ItemManager::GetItemIDFromPool() const
{
    // The search starts at slot 0, so with 0 and 1 in use and 2 free it returns 2. Slots whose
    // object is gone are skipped.
    for (size_t i = 0; i < _listItem.size(); ++i)
        if (BaseItem* item = _listItem[i].Get(); item && !item->GetGameObject()->ActiveSelf())
            return static_cast<int>(i);
    return -1;
}

BaseItem* ItemManager::GetItemFromID(int id) const
{
    // Ids arrive in messages, so the range is tested before the cast; a negative id would
    // otherwise turn into a huge index.
    if (id < 0 || id >= static_cast<int>(_listItem.size())) return nullptr;
    return _listItem[static_cast<size_t>(id)].Get();
}

int ItemManager::GetActiveItemCount()
{
    ItemManager* self = Instance();
    if (!self) return 0;
    int n = 0;
    for (auto& ref : self->_listItem)
        if (BaseItem* item = ref.Get(); item && item->GetGameObject()->ActiveSelf()) ++n;
    return n;
}

void ItemManager::RPCSpawnRequest(int16_t itemType, int64_t transformParam)
{
    // A request that reaches a device which is not the master is ignored.
    if (!IsMasterClient()) return;
    // This overload takes the packed form, for GetPos and GetAngle to read. Messages carry it
    // signed, and the cast keeps its bits.
    _paramSerializer.Serialize(static_cast<uint64_t>(transformParam));
    // Both values are copied into the parameters before SpawnItem packs into the same serializer.
    SpawnItem(static_cast<eItemType>(itemType), _paramSerializer.GetPos(), _paramSerializer.GetAngle());
}

void ItemManager::RPCMasterModeSpawnRequest(int16_t itemType, int64_t transformParam)
{
    // The room service and this client's check let it through from a game master only.
    RPCSpawnRequest(itemType, transformParam);
}

void ItemManager::RPCRespawnItem(int16_t itemID, int16_t itemType, int64_t transformParam)
{
    BaseItem* item = GetItemFromID(itemID);
    if (!item || !IsValidType(itemType)) return;
    _paramSerializer.Serialize(static_cast<uint64_t>(transformParam));
    // Whether the slot is free here is not asked: the master chose it, and its choice replaces
    // whatever this device still shows there.
    item->Respawn(static_cast<eItemType>(itemType), _paramSerializer.GetPos(), _paramSerializer.GetAngle());
}

void ItemManager::RPCGetItemRequest(int16_t itemID, int16_t playerViewID)
{
    // The first request for a standing item wins; later ones find it gone.
    if (!IsMasterClient()) return;
    BaseItem* item = GetItemFromID(itemID);
    if (!item || !item->GetGameObject()->ActiveSelf()) return;
    if (engine::net::RoomView* view = View())
        view->Send(rpc::GetItem{itemID, playerViewID});
}

void ItemManager::RPCGetItem(int16_t itemID, int16_t playerViewID)
{
    BaseItem* item = GetItemFromID(itemID);
    // A device on which the item is already gone skips the whole pickup, so the effect is not
    // applied again.
    if (!item || !item->GetGameObject()->ActiveSelf()) return;
    // Read before the item is disabled, because the effect is chosen by type afterwards.
    const eItemType type = item->GetItemType();
    // Done ahead of the player checks, so the item also goes on a device that has no tank of its
    // own.
    item->SetDisableItem(true);
    Player* me = InGameObjectManager::GetMyPlayer();
    // An id of -1 is no real player and must not be matched with the one in the message.
    if (!me || me->GetRealtimePlayerID() == -1) return;
    if (playerViewID == me->GetRealtimePlayerID()) {
        BaseItem::ApplyItem(type, me, true);
        return;
    }
    // Others see the pickups that show on a tank: its life and its speed.
    Player* picker = InGameObjectManager::GetPlayerFromRealtimePlayerID(playerViewID);
    if (!picker) return;
    bool counted = true;
    // Types without a case change nothing on this device and are not counted for the picker.
    switch (type) {
    case eItemType::LifeUp: picker->ApplyItemLifeUp(); break;
    case eItemType::LifeChargeUp: picker->ApplyItemLifeChargeUp(); break;
    case eItemType::MoveSpeedUp: picker->ApplyItemMoveSpeedUp(); break;
    default: counted = false; break;
    }
    // Counted here too, so that these stop at their maximum as they do on the owner's device.
    if (counted) picker->AddGetItemTypeToList(type);
}

void ItemManager::RPCSyncItem(std::vector<int16_t> itemIDs, std::vector<int16_t> itemTypes,
                              std::vector<int16_t> itemTimes, std::vector<int64_t> transformParams)
{
    const size_t n = itemIDs.size();
    if (n == 0 || itemTypes.size() != n || itemTimes.size() != n || transformParams.size() != n) return;
    // The whole message is checked before anything is shown, so one bad entry cannot leave part of
    // it applied. Slots that are not listed stay as they are.
    for (size_t i = 0; i < n; ++i)
        if (!GetItemFromID(itemIDs[i]) || !IsValidType(itemTypes[i])) return;
    for (size_t i = 0; i < n; ++i)
        RPCRespawnItemFromAllSync(itemIDs[i], itemTypes[i], itemTimes[i] * 0.01f, transformParams[i]);
}

void ItemManager::RPCRespawnItemFromAllSync(int16_t itemID, int16_t itemType, float itemTime, int64_t transfromParam)
{
    BaseItem* item = GetItemFromID(itemID);
    if (!item || !IsValidType(itemType)) return;
    RPCRespawnItem(itemID, itemType, transfromParam);
    // Set after the respawn, so that the time carried over is the one that stays. It is held
    // between 0 and t_disableTime whatever the message says.
    item->SetDisableTimer(std::clamp(itemTime, 0.0f, BaseItem::t_disableTime));
}

void ItemManager::OnPlayerEntered(const engine::net::RoomPlayer& player)
{
    // Just the master answers, so the new member gets one list rather than one from each device.
    if (IsMasterClient()) SyncItemAll(player.number);
}

}  // namespace game
