#include "game/ui/PopupManager.h"

#include "engine/input/Input.h"
#include "game/foundation/Common.h"
#include "game/foundation/Dialogs.h"
#include "game/ui/PopupCampaign.h"
#include "game/ui/PopupChangeChannel.h"
#include "game/ui/PopupChangeNickName.h"
#include "game/ui/PopupCharacterChange.h"
#include "game/ui/PopupCreateRoom.h"
#include "game/ui/PopupGameOption.h"
#include "game/ui/PopupJoinPassword.h"
#include "game/ui/PopupOption.h"
#include "game/ui/PopupPlayerInfo.h"
#include "game/ui/PopupRoomPlayers.h"
#include "game/ui/PopupSendUserReport.h"
#include "game/ui/RankingPopup.h"

namespace game {

namespace {

Dialogs::IsClosed OpenDialog(const std::string& text, bool yesNo, std::function<void()> onYes)
{
    Popup* popup = PopupManager::OpenPopup(text, yesNo ? Popup::PopButtonType::YesNo : Popup::PopButtonType::OK, 0, {},
                                           std::move(onYes));
    return PopupManager::WhenClosed(popup);
}

}  // namespace

Dialogs::IsClosed PopupManager::WhenClosed(Popup* popup)
{
    if (!popup) return {};
    Ref<Popup> ref(popup);
    return [ref] {
        Popup* p = ref.Get();
        return !p || p->IsClose();
    };
}

void PopupManager::Awake()
{
    SingletonMonoBehaviour<PopupManager>::Awake();
    Dialogs::t_open = OpenDialog;
}

Popup* PopupManager::OpenPopup(const std::string& text, Popup::PopButtonType buttonType, float popWaitTime,
                               Popup::PopupDelegate onPushOKDelegate, Popup::PopupDelegate onPushYesDelegate,
                               Popup::PopupDelegate onPushNoDelegate)
{
    PopupManager* m = Instance();
    if (!m) return nullptr;
    GameObject* go = m->BasicCreateFromPrefab(m->_popupPrefab);
    Popup* popup = go ? go->GetComponent<Popup>() : nullptr;
    if (popup)
        popup->Pop(text, buttonType, popWaitTime, std::move(onPushOKDelegate), std::move(onPushYesDelegate),
                   std::move(onPushNoDelegate));
    return popup;
}

using Buttons = Popup::PopButtonType;

// The one specialised opener that passes on Yes and No handlers; the others leave them empty.
PopupCreateRoom* PopupManager::OpenPopupRoomCreate(Popup::PopupDelegate onPushYesDelegate, Popup::PopupDelegate onPushNoDelegate)
{
    return OpenSpecialised<PopupCreateRoom>(&PopupManager::_popupRoomCreatePrefab, Buttons::YesNo,
                                            std::move(onPushYesDelegate), std::move(onPushNoDelegate));
}

PopupPlayerInfo* PopupManager::OpenPopupPlayerInfo()
{
    return OpenSpecialised<PopupPlayerInfo>(&PopupManager::_popupPlayerInfoPrefab, Buttons::OK);
}

PopupCharacterChange* PopupManager::OpenPopupCharacterChange()
{
    return OpenSpecialised<PopupCharacterChange>(&PopupManager::_popupCharacterChangePrefab, Buttons::OK);
}

RankingPopup* PopupManager::OpenPopupRanking()
{
    return OpenSpecialised<RankingPopup>(&PopupManager::_popupRanking, Buttons::OK);
}

PopupSelectRanking* PopupManager::OpenPopupSelectRanking()
{
    return OpenSpecialised<PopupSelectRanking>(&PopupManager::_popupSelectRanking, Buttons::OK);
}

PopupJoinPassword* PopupManager::OpenPopupJoinPassword()
{
    return OpenSpecialised<PopupJoinPassword>(&PopupManager::_popupJoinPassword, Buttons::YesNo);
}

PopupOption* PopupManager::OpenPopupOption() { return OpenSpecialised<PopupOption>(&PopupManager::_popupOption, Buttons::OK); }

PopupChangeNickName* PopupManager::OpenPopupChangeNickName()
{
    return OpenSpecialised<PopupChangeNickName>(&PopupManager::_popupChangeNickName, Buttons::YesNo);
}

PopupChangeChannel* PopupManager::OpenPopupChangeChannel()
{
    return OpenSpecialised<PopupChangeChannel>(&PopupManager::_popupChannelChange, Buttons::YesNo);
}

PopupSendUserReport* PopupManager::OpenPopupSendUserReport()
{
    return OpenSpecialised<PopupSendUserReport>(&PopupManager::_popupSendUserReport, Buttons::YesNo);
}

// The template named by _popupSoundOption must carry a PopupGameOption component, or the caller
// gets null.
PopupGameOption* PopupManager::OpenPopupSoundOption()
{
    return OpenSpecialised<PopupGameOption>(&PopupManager::_popupSoundOption, Buttons::OK);
}

PopupCampaign* PopupManager::OpenPopupCampaign()
{
    return OpenSpecialised<PopupCampaign>(&PopupManager::_popupCampaign, Buttons::YesNo);
}

PopupRoomPlayers* PopupManager::OpenPopupRoomPlayers()
{
    return OpenSpecialised<PopupRoomPlayers>(&PopupManager::_popupRoomPlayerList, Buttons::OK);
}

// The result can be ignored, because each later use looks for the canvas again.
void PopupManager::Start() { CheckCanvasRoot(); }

void PopupManager::Update()
{
    if (Input::GetKeyDown(KeyCode::Escape)) CloseTopPopup();
}

bool PopupManager::CloseTopPopup()
{
    PopupManager* m = Instance();
    if (!m || !m->CheckCanvasRoot()) return false;
    // Popups are the canvas's children, the last one drawn on top; one that is closing no
    // longer counts, one still waiting or opening keeps those beneath it open.
    Popup* top = nullptr;
    const auto& children = m->_canvasThisCreation->GetTransform()->Children();
    for (auto it = children.rbegin(); it != children.rend() && !top; ++it) {
        GameObject* go = (*it)->GetGameObject();
        if (auto* p = go->GetComponent<Popup>(); p && go->ActiveSelf() && !go->IsDestroyPending() &&
                                                 p->GetMode() != Popup::PopMode::None && !p->IsClose())
            top = p;
    }
    // With A open and B still opening above it, B is the top one but not in Main, so Escape leaves
    // both alone.
    if (!top || top->GetMode() != Popup::PopMode::Main) return false;
    const bool yesNo = top->_currentPopButtonType == Popup::PopButtonType::YesNo;
    GameObject* cancel = (yesNo ? top->_buttonNO : top->_buttonOK).Get();
    // Escape does no more than the player could do with the button, so a missing or hidden one
    // means that nothing is closed.
    if (!cancel || !cancel->ActiveInHierarchy()) return false;
    // Calls the button's handler instead of closing the popup directly, so that whatever the
    // handler does for No or OK still happens.
    if (yesNo) top->ButtonPushNO();
    else top->ButtonPushOK();
    return true;
}

bool PopupManager::CheckCanvasRoot()
{
    // Cleared first, so that a failed search can't leave the pointer from an earlier call.
    _canvasThisCreation = nullptr;
    // A canvas set in the scene, or found by name earlier, saves the search through all canvases.
    if (Canvas* c = _canvasRoot.Get()) {
        _canvasThisCreation = c;
        return true;
    }
    std::vector<Canvas*> canvases = Engine::Current().FindObjectsOfType<Canvas>();
    for (Canvas* c : canvases)
        if (c->GetGameObject()->Name() == "PopupCanvas") {
            _canvasRoot = c;
            _canvasThisCreation = c;
            return true;
        }
    // The fallback is not stored in _canvasRoot, so the next call searches again and can still
    // pick up a canvas named PopupCanvas that appears later.
    if (!canvases.empty()) _canvasThisCreation = canvases.front();
    return _canvasThisCreation != nullptr;
}

GameObject* PopupManager::BasicCreateFromPrefab(const std::string& templateName)
{
    // CheckCanvasRoot has to come first and succeed, as _canvasThisCreation is dereferenced on the
    // next line. An empty name, the default of the specialised template fields, gives null here.
    if (!CheckCanvasRoot() || templateName.empty() || !ObjectTemplates::Exists(templateName)) return nullptr;
    Transform* canvas = _canvasThisCreation->GetTransform();
    GameObject* go = ObjectTemplates::Instantiate(templateName, canvas);
    if (!go) return nullptr;
    // Attached last, so drawn above the popups already open; the canvas goes last among its siblings.
    Common::SetParent2D(go->GetTransform(), canvas, false);
    go->GetTransform()->SetAsLastSibling();
    canvas->SetAsLastSibling();
    return go;
}

}  // namespace game
