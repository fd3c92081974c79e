#pragma once
// The game masters' tools: a button that opens a panel with three parts - a ban until a
// given time, the campaign record written as JSON for the web API's campaign file, and in a
// battle the items to make appear around the master's own tank. Scenes carry the tools only
// for a game-master account, and they hide themselves should the account stop being one;
// the web API and the room service refuse the actions to anyone else.
#include <string>

#include "engine/ui/InputField.h"
#include "game/foundation/ItemType.h"
#include "game/foundation/SingletonMonoBehaviour.h"

namespace game {

class MasterMode : public SingletonMonoBehaviour<MasterMode> {
public:
    // Scene data.
    Ref<GameObject> _uiParent;
    Ref<InputField> _banTarget;
    Ref<GameObject> _banParent;
    Ref<GameObject> _campaignParent;
    Ref<GameObject> _ingameParent;
    // The master button (hidden with everything else for an account that is no master).
    Ref<GameObject> _masterButton;

    static bool CurrentUserIsGM();

    void OnPushMasterButton();
    void OnPushBan();
    void OnPushCampaign();
    void OnPushIngame();
    static void SetBanTarget(const std::string& userID);

    void Update() override;
};

class MasterModeBan : public SingletonMonoBehaviour<MasterModeBan> {
public:
    Ref<InputField> _inputTargetID;
    Ref<InputField> _inputTargetTime;

    void OnEnable() override;
    void OnPushSend();
    void OnPushClose();
};

class MasterModeCampaign : public SingletonMonoBehaviour<MasterModeCampaign> {
public:
    Ref<InputField> _inputCampaignID;
    Ref<InputField> _inputCampaignTitle;
    Ref<InputField> _inputCampaignStart;
    Ref<InputField> _inputCampaignEnd;
    Ref<InputField> _inputCampaignURL;
    Ref<InputField> _inputCampaignJson;

    void OnPushToJson();
    void OnPushClose();
};

class MasterModeInGame : public SingletonMonoBehaviour<MasterModeInGame> {
public:
    // Per client, set by the battle scene, which sits above the tools: asks for an item of
    // type around the local tank (angle in degrees, -1 for any); false, and nothing asked,
    // without a battle scene or a local tank.
    static inline thread_local bool (*t_spawnAroundMyTank)(ItemType type, float angle) = nullptr;

    void OnPushSpawnAllItem();
    void OnPushSpawnExItemBomb() { SpawnOne(ItemType::ExAttackBomb); }
    void OnPushSpawnExItemLaser() { SpawnOne(ItemType::ExAttackLaser); }
    void OnPushSpawnExItemMine() { SpawnOne(ItemType::ExAttackMine); }
    void OnPushSpawnExItemRocket() { SpawnOne(ItemType::ExAttackRocket); }
    void OnPushSpawnExItemTwinRocket() { SpawnOne(ItemType::ExAttackTwinRocket); }
    void OnPushSpawnExItemTripleRocket() { SpawnOne(ItemType::ExAttackTripleRocket); }
    void OnPushClose();

private:
    void SpawnOne(ItemType type);
};

}  // namespace game
