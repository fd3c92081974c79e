#pragma once
// One breakable box: shots wear its life down, a broken box drops items (rolled by the
// master), vanishes, and after its waiting time drops back in, maybe as a tougher kind.
// Its origin is one corner; the visuals and the body span the unit cube scaled by the box.
#include <array>
#include <vector>

#include "game/battle/IngameObject.h"
#include "game/battle/ItemBoxManager.h"
#include "game/battle/ItemManager.h"
#include "game/foundation/StateMachine.h"

namespace game {

class ItemBox : public IngameObject {
public:
    enum class eState { Main = 0, RespornWait = 1 };
    enum class eBoxRespawnProbabilityType : int16_t { Normal = 0, MiddleHigh = 1, High = 2 };
    using eItemBoxType = ItemBoxManager::eItemBoxType;
    using eItemType = ItemManager::eItemType;

    static constexpr float t_appearTime = 1;  // seconds of the drop-in

    // Scene data (per box in the arena, visuals from the template).
    float _respawnTime = 90;
    Ref<GameObject> _meshParent;
    std::vector<Ref<GameObject>> _meshes;  // one per kind
    eBoxRespawnProbabilityType _boxRespawnProbabilityType = eBoxRespawnProbabilityType::Normal;

    int ItemBoxID() const { return _boxID; }
    void SetItemBoxID(int id) { _boxID = id; }
    eBoxRespawnProbabilityType GetBoxRespawnProbabilityType() const { return _boxRespawnProbabilityType; }
    bool IsRespornWait() const { return _state.CurrentState() == eState::RespornWait; }
    eItemBoxType GetItemBoxType() const { return _boxType; }
    float GetStateTimer() const { return _state.StateTimer(); }
    int GetHP() const { return _baseParam.HP->Value(); }
    int GetMaxHP() const { return _baseParam.MaxHP->Value(); }
    static int GetMaxHPFromType(eItemBoxType type);
    // Where effects show: the middle of the box.
    Vector3 GetEffectPos() const;
    // Where drops land: the middle of its floor.
    Vector3 GetGroundCenter() const;

    void HideBoxMeshes();
    void SetBoxType(eItemBoxType type);
    void SetRespawnWait();
    // A waiting box that has already waited this long (taken over from the master).
    void SetWaitTime(float waited);
    void Respawn(eItemBoxType boxType);
    void Break();
    // Master only: rolls what the broken box leaves and asks for it.
    void DropItems();
    static eItemType GetRandomItemTypeFromBoxType(eItemBoxType boxType);
    const std::array<eItemType, 3>& GetAppearItems() const { return _appearItems; }

    void Start() override;
    void Update() override;
    void OnDamage(int16_t attackerRealtimePlayerID, int damage) override;

private:
    void UpdateAppear();
    void RollAppearItems();

    StateMachine<eState> _state;
    std::array<eItemType, 3> _appearItems{eItemType::None, eItemType::None, eItemType::None};
    int _boxID = -1;
    eItemBoxType _boxType = eItemBoxType::Normal;
};

}  // namespace game
