#pragma once
// Creates popups from their object templates under the scene's popup canvas. Each opener
// returns the armed popup, or null when there is no manager, canvas or template.
#include <string>

#include "engine/core/Registry.h"
#include "engine/ui/Canvas.h"
#include "game/foundation/Dialogs.h"
#include "game/foundation/SingletonMonoBehaviour.h"
#include "game/ui/Popup.h"

namespace game {

class PopupCampaign;
class PopupChangeChannel;
class PopupChangeNickName;
class PopupCharacterChange;
class PopupCreateRoom;
class PopupGameOption;
class PopupJoinPassword;
class PopupOption;
class PopupPlayerInfo;
class PopupRoomPlayers;
class PopupSelectRanking;
class PopupSendUserReport;
class RankingPopup;

class PopupManager : public SingletonMonoBehaviour<PopupManager> {
public:
    // Object template names (scene settings).
    std::string _popupPrefab = "Popup";
    std::string _popupRoomCreatePrefab;
    std::string _popupPlayerInfoPrefab;
    std::string _popupCharacterChangePrefab;
    std::string _popupJoinPassword;
    std::string _popupRanking;
    std::string _popupSelectRanking;
    std::string _popupOption;
    std::string _popupChangeNickName;
    std::string _popupChannelChange;
    std::string _popupSendUserReport;
    std::string _popupSoundOption;
    std::string _popupCampaign;
    std::string _popupRoomPlayerList;
    Ref<Canvas> _canvasRoot;

    // Also opens the dialogs of the folders below (Dialogs).
    void Awake() override;
    // Whether popup has gone, for those who wait on it as a dialog; empty for none.
    static Dialogs::IsClosed WhenClosed(Popup* popup);

    static Popup* OpenPopup(const std::string& text, Popup::PopButtonType buttonType, float popWaitTime,
                            Popup::PopupDelegate onPushOKDelegate = {}, Popup::PopupDelegate onPushYesDelegate = {},
                            Popup::PopupDelegate onPushNoDelegate = {});

    static PopupCreateRoom* OpenPopupRoomCreate(Popup::PopupDelegate onPushYesDelegate, Popup::PopupDelegate onPushNoDelegate);
    static PopupPlayerInfo* OpenPopupPlayerInfo();
    static PopupCharacterChange* OpenPopupCharacterChange();
    static PopupJoinPassword* OpenPopupJoinPassword();
    static RankingPopup* OpenPopupRanking();
    static PopupSelectRanking* OpenPopupSelectRanking();
    static PopupOption* OpenPopupOption();
    static PopupChangeNickName* OpenPopupChangeNickName();
    static PopupChangeChannel* OpenPopupChangeChannel();
    static PopupSendUserReport* OpenPopupSendUserReport();
    static PopupGameOption* OpenPopupSoundOption();
    static PopupCampaign* OpenPopupCampaign();
    static PopupRoomPlayers* OpenPopupRoomPlayers();

    // The pattern of the specialised openers: create from the template the field names, take
    // the expected component, arm it with no text and no wait.
    template <class T>
    static T* OpenSpecialised(std::string PopupManager::*templateField, Popup::PopButtonType type,
                              Popup::PopupDelegate onPushYesDelegate = {}, Popup::PopupDelegate onPushNoDelegate = {})
    {
        PopupManager* m = Instance();
        if (!m) return nullptr;
        GameObject* go = m->BasicCreateFromPrefab(m->*templateField);
        T* popup = go ? go->GetComponent<T>() : nullptr;
        if (popup) popup->Pop("", type, 0, {}, std::move(onPushYesDelegate), std::move(onPushNoDelegate));
        return popup;
    }

    bool CheckCanvasRoot();
    GameObject* BasicCreateFromPrefab(const std::string& templateName);

    // Escape on the desktop: the top-most popup, when it is open and has one, takes its
    // cancel button (No, or OK for a message). False when nothing was closed.
    static bool CloseTopPopup();

    void Start() override;
    void Update() override;

private:
    Canvas* _canvasThisCreation = nullptr;
};

}  // namespace game
