#pragma once
// The breakable boxes of the arena and their messages. Every device damages its own copy of
// a box; the first whose copy runs out of life reports the break, and the room's master
// client alone rolls the drops and the kind of box that comes back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/RoomSubscription.h"
#include "engine/net/RoomView.h"
#include "game/foundation/SingletonMonoBehaviour.h"

namespace game {

class ItemBox;

class ItemBoxManager : public SingletonMonoBehaviour<ItemBoxManager>, public engine::net::RoomListener {
public:
    enum class eItemBoxType : int16_t { Normal = 0, Iron = 1, Gold = 2, Max = 3 };
    static constexpr int t_itemBoxTypeCount = static_cast<int>(eItemBoxType::Max);
    // The arena object whose children are the boxes, when the scene does not set one.
    static constexpr const char* t_itemBoxParentName = "ItemBoxes";

    // Scene data: the boxes' parent (the box id is the child index) and the endpoint.
    Ref<GameObject> _itemBoxParent;
    Ref<engine::net::RoomView> _realtimeView;

    void Awake() override;
    void Start() override;

    // By the respawn odds of ItemBox::eBoxRespawnProbabilityType.
    static eItemBoxType GetRandomItemBoxType(int probabilityType);
    // This device's copy of the box ran out of life.
    static void BreakRequest(int id);
    // Master only: the box comes back as a newly rolled kind, everywhere.
    static void RespornRequest(int id);
    // Master: every standing box to one member that just joined, then how long the others
    // have waited.
    void SyncItemBoxAll(int16_t targetPlayer);
    ItemBox* GetItemBoxFromID(int id) const;
    void DisableItemBoxAll();
    const std::vector<Ref<ItemBox>>& GetItemBoxList() const { return _listItemBox; }

    void RPCBreakItemBoxForServer(int16_t id);
    void RPCBreakItemBox(int16_t id);
    void RPCRespawnItemBox(int16_t id, int16_t boxType);
    void RPCSyncItemBox(std::vector<int16_t> ids, std::vector<int16_t> boxTypes);
    void RPCSyncItemBoxWait(std::vector<int16_t> ids, std::vector<int32_t> waited);

    void OnPlayerEntered(const engine::net::RoomPlayer& player) override;
    // Breaks reported to a master that left before answering go to the next one.
    void OnMasterClientSwitched(const engine::net::RoomPlayer& player) override;

    static bool IsMasterClient();

private:
    void CollectBoxes();
    engine::net::RoomView* View() const { return _realtimeView.Get(); }

    // Boxes broken here and reported, that no master has yet answered for.
    bool TakeUnanswered(int16_t id);

    std::vector<Ref<ItemBox>> _listItemBox;
    std::vector<int16_t> _unansweredBreaks;
    std::unique_ptr<engine::net::RoomSubscription> _roomEvents;
};

}  // namespace game
