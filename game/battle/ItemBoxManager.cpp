#include "game/battle/ItemBoxManager.h"

#include <algorithm>

#include "engine/net/RoomConnection.h"
#include "engine/net/RoomView.h"
#include "game/battle/ItemBox.h"

namespace game {

namespace rpc = common::rpc;
using Probability = ItemBox::eBoxRespawnProbabilityType;

namespace {
// A root object of that name, or a child of a root.
GameObject* FindBoxParent()
{
    for (GameObject* root : Engine::Current().RootObjects()) {
        if (root->Name() == ItemBoxManager::t_itemBoxParentName) return root;
        if (Transform* t = root->GetTransform()->Find(ItemBoxManager::t_itemBoxParentName)) return t->GetGameObject();
    }
    return nullptr;
}
}  // namespace

void ItemBoxManager::Awake()
{
    SingletonMonoBehaviour<ItemBoxManager>::Awake();
    if (IsDestroyPending()) return;
    if (!_realtimeView) _realtimeView = GetComponent<engine::net::RoomView>();
    using engine::net::ReceiveCall;
    ReceiveCall<rpc::BreakItemBoxForServer>(this, &ItemBoxManager::RPCBreakItemBoxForServer);
    ReceiveCall<rpc::BreakItemBox>(this, &ItemBoxManager::RPCBreakItemBox);
    ReceiveCall<rpc::RespawnItemBox>(this, &ItemBoxManager::RPCRespawnItemBox);
    ReceiveCall<rpc::SyncItemBox>(this, &ItemBoxManager::RPCSyncItemBox);
    ReceiveCall<rpc::SyncItemBoxWait>(this, &ItemBoxManager::RPCSyncItemBoxWait);
    _roomEvents = std::make_unique<engine::net::RoomSubscription>(this);
}

void ItemBoxManager::Start() { CollectBoxes(); }

void ItemBoxManager::CollectBoxes()
{
    // A parent set in the scene wins over the search by name. With neither, the list stays empty
    // and id lookups return null.
    if (!_itemBoxParent) _itemBoxParent = FindBoxParent();
    GameObject* parent = _itemBoxParent.Get();
    if (!parent) return;
    const bool master = IsMasterClient();
    const auto& children = parent->GetTransform()->Children();
    for (size_t i = 0; i < children.size(); ++i) {
        ItemBox* box = children[i]->GetGameObject()->GetComponent<ItemBox>();
        if (!box) continue;
        // Children without an ItemBox still use up an index: for box, crate, box the ids are 0 and
        // 2. The ids travel in messages, so the child order must be the same on each device.
        box->SetItemBoxID(static_cast<int>(i));
        _listItemBox.emplace_back(box);
        // Just the master rolls the starting kinds. A member that joins gets them from
        // SyncItemBoxAll.
        if (master) box->Respawn(GetRandomItemBoxType(static_cast<int>(box->GetBoxRespawnProbabilityType())));
    }
}

bool ItemBoxManager::IsMasterClient() { return engine::net::RoomConnection::Client().IsMasterClient(); }

ItemBoxManager::eItemBoxType ItemBoxManager::GetRandomItemBoxType(int probabilityType)
{
    float iron, gold;  // lower bounds of the tougher kinds
    switch (static_cast<Probability>(probabilityType)) {
    case Probability::Normal: iron = 0.7f, gold = 0.98f; break;
    case Probability::MiddleHigh: iron = 0.5f, gold = 0.9f; break;
    case Probability::High: iron = 0.3f, gold = 0.6f; break;
    // Returns before the draw, as iron and gold have no value for an unknown setting.
    default: return eItemBoxType::Normal;
    }
    // Each bound belongs to the tougher kind: with MiddleHigh, 0.49 gives Normal, 0.5 gives Iron
    // and 0.9 gives Gold. An even draw makes that 50, 40 and 10 percent, against 70, 28 and 2 for
    // Normal and 30, 30 and 40 for High.
    const float v = Random::Value01();
    return v < iron ? eItemBoxType::Normal : v < gold ? eItemBoxType::Iron : eItemBoxType::Gold;
}

void ItemBoxManager::BreakRequest(int id)
{
    ItemBoxManager* self = Instance();
    if (!self) return;
    if (IsMasterClient()) {
        self->RPCBreakItemBoxForServer(static_cast<int16_t>(id));
        return;
    }
    ItemBox* box = self->GetItemBoxFromID(id);
    if (!box) return;
    box->Break();
    if (std::find(self->_unansweredBreaks.begin(), self->_unansweredBreaks.end(), id) == self->_unansweredBreaks.end())
        self->_unansweredBreaks.push_back(static_cast<int16_t>(id));
    if (engine::net::RoomView* view = self->View())
        view->Send(rpc::BreakItemBoxForServer{static_cast<int16_t>(id)});
}

// The result tells whether the id was pending. RPCBreakItemBoxForServer decides by it, while the
// other callers just want the note gone.
bool ItemBoxManager::TakeUnanswered(int16_t id)
{
    auto it = std::find(_unansweredBreaks.begin(), _unansweredBreaks.end(), id);
    if (it == _unansweredBreaks.end()) return false;
    _unansweredBreaks.erase(it);
    return true;
}

void ItemBoxManager::RespornRequest(int id)
{
    ItemBoxManager* self = Instance();
    if (!self || !IsMasterClient()) return;
    auto kind = eItemBoxType::Normal;
    if (ItemBox* box = self->GetItemBoxFromID(id)) {
        kind = GetRandomItemBoxType(static_cast<int>(box->GetBoxRespawnProbabilityType()));
        box->Respawn(kind);
    }
    if (engine::net::RoomView* view = self->View())
        view->Send(rpc::RespawnItemBox{static_cast<int16_t>(id), static_cast<int16_t>(kind)});
}

void ItemBoxManager::SyncItemBoxAll(int16_t targetPlayer)
{
    engine::net::RoomView* view = View();
    if (!view) return;
    std::vector<int16_t> ids, kinds, waitingIds;
    std::vector<int32_t> waited;
    for (auto& ref : _listItemBox) {
        ItemBox* box = ref.Get();
        if (!box) continue;
        if (box->IsRespornWait()) {
            waitingIds.push_back(static_cast<int16_t>(box->ItemBoxID()));
            waited.push_back(static_cast<int32_t>(box->GetStateTimer() * 100));
        } else {
            ids.push_back(static_cast<int16_t>(box->ItemBoxID()));
            kinds.push_back(static_cast<int16_t>(box->GetItemBoxType()));
        }
    }
    view->Send(rpc::SyncItemBox{ids, kinds}, targetPlayer);
    if (!waitingIds.empty()) view->Send(rpc::SyncItemBoxWait{waitingIds, waited}, targetPlayer);
}

ItemBox* ItemBoxManager::GetItemBoxFromID(int id) const
{
    // The id is the child index, which is the list index unless the parent holds more than boxes.
    for (auto& ref : _listItemBox)
        if (ItemBox* box = ref.Get(); box && box->ItemBoxID() == id) return box;
    return nullptr;
}

void ItemBoxManager::DisableItemBoxAll()
{
    for (auto& ref : _listItemBox)
        if (ItemBox* box = ref.Get()) box->SetRespawnWait();
}

void ItemBoxManager::RPCBreakItemBoxForServer(int16_t id)
{
    if (!IsMasterClient()) return;
    ItemBox* box = GetItemBoxFromID(id);
    if (!box) return;
    if (!box->IsRespornWait()) {
        box->Break();
    } else {
        // Broken here before this device became master, and never answered: it is now this
        // device's to announce.
        if (!TakeUnanswered(id)) return;
        box->DropItems();
    }
    if (engine::net::RoomView* view = View()) view->Send(rpc::BreakItemBox{id});
}

void ItemBoxManager::RPCBreakItemBox(int16_t id)
{
    // Cleared whether or not the box still stands here, since the announcement settles this
    // device's report too.
    TakeUnanswered(id);
    ItemBox* box = GetItemBoxFromID(id);
    if (box && !box->IsRespornWait()) box->Break();
}

void ItemBoxManager::RPCRespawnItemBox(int16_t id, int16_t boxType)
{
    if (boxType < 0 || boxType >= t_itemBoxTypeCount) return;
    // A return also settles an old report. Left in the list, it would be sent again at the next
    // change of master and break the new box.
    TakeUnanswered(id);
    if (ItemBox* box = GetItemBoxFromID(id)) box->Respawn(static_cast<eItemBoxType>(boxType));
}

void ItemBoxManager::RPCSyncItemBox(std::vector<int16_t> ids, std::vector<int16_t> boxTypes)
{
    if (ids.size() != boxTypes.size()) return;
    // All or nothing: one bad entry must not leave the boxes half hidden.
    for (size_t i = 0; i < ids.size(); ++i)
        if (!GetItemBoxFromID(ids[i]) || boxTypes[i] < 0 || boxTypes[i] >= t_itemBoxTypeCount) return;
    // Boxes missing from the list must end up waiting, so all are put away first and the listed
    // ones are then brought back.
    DisableItemBoxAll();
    for (size_t i = 0; i < ids.size(); ++i) RPCRespawnItemBox(ids[i], boxTypes[i]);
}

void ItemBoxManager::RPCSyncItemBoxWait(std::vector<int16_t> ids, std::vector<int32_t> waited)
{
    if (ids.size() != waited.size()) return;
    // A box that is standing keeps its state, and a negative time counts as zero.
    for (size_t i = 0; i < ids.size(); ++i)
        if (ItemBox* box = GetItemBoxFromID(ids[i]); box && box->IsRespornWait())
            box->SetWaitTime(std::max(waited[i], 0) * 0.01f);
}

void ItemBoxManager::OnPlayerEntered(const engine::net::RoomPlayer& player)
{
    if (IsMasterClient()) SyncItemBoxAll(player.number);
}

void ItemBoxManager::OnMasterClientSwitched(const engine::net::RoomPlayer&)
{
    engine::net::RoomView* view = View();
    if (!view) return;
    // The copy: the handler takes answered ones off the list.
    for (int16_t id : std::vector<int16_t>(_unansweredBreaks))
        view->Send(rpc::BreakItemBoxForServer{id});
}

}  // namespace game
