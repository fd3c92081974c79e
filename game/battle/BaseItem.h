#pragma once
// One item on the field: it hops out where it appears, lands, waits to be picked up and
// vanishes after a minute. One template shows any of the types.
#include <string>
#include <vector>

#include "game/battle/IngameObject.h"
#include "game/battle/ItemManager.h"
#include "game/foundation/StateMachine.h"

namespace game {

class BaseItem : public IngameObject {
public:
    enum class eState { Appear = 0, Main = 1 };
    using eItemType = ItemManager::eItemType;

    static constexpr float t_appearTime = 1;     // seconds of the appear hop
    static constexpr float t_appearLength = 2;   // how far it lands from where it appeared
    static constexpr float t_disableTime = 60;   // seconds it stays
    // A tank still on it asks again after this long (a request lost with a leaving master).
    static constexpr float t_requestRetryTime = 1;

    // Scene data: the visual of each item type (object templates by name, made under
    // _meshParent the first time the type is shown), and their parent.
    std::vector<std::string> _meshPrefabs;
    Ref<GameObject> _meshParent;

    int ItemID() const { return _itemID; }
    void SetItemID(int id) { _itemID = id; }
    float JumpAngle() const { return _appearJumpAngle; }
    void SetJumpAngle(float angle) { _appearJumpAngle = angle; }
    eItemType GetItemType() const { return _type; }
    float GetDisableTimer() const { return _disableTimer; }
    void SetDisableTimer(float time) { _disableTimer = time; }
    eState GetState() const { return _state.CurrentState(); }
    Vector3 GetPosition() const { return _position; }
    // Where the appear hop ends.
    Vector3 GetLandingPosition() const { return _appearPosition + _appearTargetLocalPosition; }

    // The pickup note of a stat item that was already at its maximum.
    static constexpr const char* t_maxParamNote = "\n(パラメーターは最大値です)";

    // A pickup's effect on this device's own tank; nothing for any other tank.
    static void ApplyItem(eItemType type, Player* targetPlayer, bool isShowNotification);

    void SetItemType(eItemType itemType);
    void Respawn(eItemType itemType, Vector3 pos, float angle);
    void SetDisableItem(bool isEffect);

    void Update() override;
    // This device's tank touched it: ask the master for it.
    void OnTriggerEnterPlayer(Player& player) override;
    void OnTriggerStayPlayer(Player& player) override;
    BaseItem* AsItem() override { return this; }

private:
    void UpdateAppear();
    void PlaceAt(Vector3 pos);

    // One visual per item type, indexed by type; made when first shown.
    std::vector<Ref<GameObject>> _meshs;
    eItemType _type = eItemType::None;
    StateMachine<eState> _state;
    int _itemID = -1;
    Ref<GameObject> _currentMesh;
    float _appearJumpAngle = -1;
    float _disableTimer = 0;
    Vector3 _appearPosition;
    Vector3 _appearTargetLocalPosition;
    float _lastRequestTime = -1e9f;
};

}  // namespace game
