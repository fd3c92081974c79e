#include "game/ui/PopupSendUserReport.h"

#include "game/ui/PopupManager.h"
#include "game/ui/UserReport.h"
#include "game/web/UserDataManager.h"

namespace game {

void PopupSendUserReport::Setup(const std::string& targetPlayerName, const std::string& targetPlayerID,
                                const std::string& roomName, int currentChannel)
{
    _targetPlayerName = targetPlayerName;
    _targetPlayerID = targetPlayerID;
    _roomName = roomName;
    _currentChannel = currentChannel;
    if (engine::Text* t = _targetPlayer.Get()) t->text = "対象プレイヤー : " + UserReport::NameAndID(targetPlayerName, targetPlayerID);
}

void PopupSendUserReport::ButtonPushYES()
{
    // Checked before the base handler runs, so a press made once the popup has left Main sends
    // nothing.
    if (_currentMode != PopMode::Main) return;
    Popup::ButtonPushYES();
    // Without user data there is no reporter to name, so no report is sent.
    if (!UserDataManager::GetCurrentUserData()) return;
    const std::string me = UserReport::NameAndID(UserDataManager::GetCurrentNickName(), UserDataManager::GetCurrentLoginID());
    const std::string target = UserReport::NameAndID(_targetPlayerName, _targetPlayerID);
    const std::string title = std::string(UserReport::t_titleMark) + me + "からの通報 Target:" + target;
    const std::string head = UserReport::FromLine() + "\nTarget : " + target + "\n" + UserReport::CurrentRoomLine();
    const std::string text = _inputContaint ? _inputContaint->Text() : std::string();
    // The confirmation appears only when Send returns true.
    if (UserReport::Send(title, head, text)) PopupManager::OpenPopup("送信しました。", PopButtonType::OK, 0);
}

}  // namespace game
