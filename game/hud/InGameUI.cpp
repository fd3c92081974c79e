#include "game/hud/InGameUI.h"

#include "engine/net/RoomConnection.h"
#include "game/audio/SoundManager.h"
#include "game/foundation/RoomPlace.h"
#include "game/hud/Gauge.h"
#include "game/ui/PopupManager.h"

namespace game {

Gauge* InGameUI::GetPlayerHPGauge()
{
    InGameUI* ui = Instance();
    return ui ? ui->_playerHPGauge.Get() : nullptr;
}

std::string InGameUI::CaptionText(int channel, const std::string& roomName)
{
    return "チャンネル " + std::to_string(channel) + "\n" + roomName;
}

void InGameUI::Start()
{
    if (!_roomChannelName) return;
    // A practice room on this device was never entered through the lobby: it names itself.
    const auto& client = engine::net::RoomConnection::Client();
    const std::string& room = client.IsOffline() ? client.RoomName() : RoomPlace::t_roomName;
    _roomChannelName->text = CaptionText(RoomPlace::t_channel, RoomPlace::RemoveHash(room));
}

void InGameUI::OnPushExitGame()
{
    SoundManager::PlaySE(SoundManager::SE_Type::Select, 1);
    // The callback runs later, when this object may be gone, so it holds a Ref and tests it
    // instead of using a bare this.
    Ref<InGameUI> self(this);
    PopupManager::OpenPopup(t_exitQuestion, Popup::PopButtonType::YesNo, 0, {}, [self] {
        if (self) self->ExecExitRoom();
    });
}

void InGameUI::ExecExitRoom()
{
    if (_leaveRoom) _leaveRoom();
}

void InGameUI::OnPushShowRoomInfo() { SoundManager::PlaySE(SoundManager::SE_Type::Select, 1); }

void InGameUI::OnPushShowUserList()
{
    SoundManager::PlaySE(SoundManager::SE_Type::Select, 1);
    ShowUserList();
}

void InGameUI::ShowUserList() { PopupManager::OpenPopupRoomPlayers(); }

}  // namespace game
