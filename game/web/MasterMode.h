#pragma once
// The game masters' tools: a button that opens a panel with three parts - a ban until a
// given time, the campaign record written as JSON for the web API's campaign file, and in a
// battle the items to make appear around the master's own tank. Scenes carry the tools only
// for a game-master account, and they hide themselves should the account stop being one;
// the web API and the room service refuse the actions to anyone else.
#include <string>

#include "engine/ui/InputField.h"
#include "game/battle/ItemManager.h"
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
    void OnPushSpawnAllItem();
    void OnPushSpawnExItemBomb() { SpawnOne(ItemManager::eItemType::ExAttackBomb); }
    void OnPushSpawnExItemLaser() { SpawnOne(ItemManager::eItemType::ExAttackLaser); }
    void OnPushSpawnExItemMine() { SpawnOne(ItemManager::eItemType::ExAttackMine); }
    void OnPushSpawnExItemRocket() { SpawnOne(ItemManager::eItemType::ExAttackRocket); }
    void OnPushSpawnExItemTwinRocket() { SpawnOne(ItemManager::eItemType::ExAttackTwinRocket); }
    void OnPushSpawnExItemTripleRocket() { SpawnOne(ItemManager::eItemType::ExAttackTripleRocket); }
    void OnPushClose();

private:
    void SpawnOne(ItemManager::eItemType type);
};

}  // namespace game
