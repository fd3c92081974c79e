#include "game/ui/PopupOption.h"

#include "game/ui/PopupManager.h"
#include "game/web/LoginScene.h"
#include "game/web/NetworkManager.h"

namespace game {

void PopupOption::OnPushNameChange() { PopupManager::OpenPopupChangeNickName(); }

void PopupOption::OnPushSound() { PopupManager::OpenPopupSoundOption(); }

void PopupOption::OnPushOpenTwitter() { NetworkManager::ShowTwitter(); }

void PopupOption::OnPushOpenAppStore() { NetworkManager::ShowAppPage(); }

void PopupOption::OnPushLogOut()
{
    if (NetworkManager::Instance()) NetworkManager::Logout(true);
    LoginScene::SetDisconnectFlag(false);
    LoginScene::LeaveQuietly();
    ClosePop(false);
}

}  // namespace game
