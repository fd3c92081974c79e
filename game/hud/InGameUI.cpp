#include "game/hud/InGameUI.h"

#include "engine/net/RoomNetwork.h"
#include "game/audio/SoundManager.h"
#include "game/battle/InGameScene.h"
#include "game/hud/Gauge.h"
#include "game/online/RoomScene.h"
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
    // The channel the room was made in, which is the one the lobby was showing.
    const auto& client = engine::net::RoomNetwork::Client();
    int channel = 1;
    if (auto it = client.RoomProperties().find("c"); it != client.RoomProperties().end())
        if (const int32_t* c = std::get_if<int32_t>(&it->second)) channel = *c;
    _roomChannelName->text = CaptionText(channel, RoomScene::GetRoomNameRemoveHash(client.RoomName()));
}

void InGameUI::OnPushExitGame()
{
    SoundManager::PlaySE(SoundManager::SE_Type::Select, 1);
    Ref<InGameUI> self(this);
    PopupManager::OpenPopup(t_exitQuestion, Popup::PopButtonType::YesNo, 0, {}, [self] {
        if (self) self->ExecExitRoom();
    });
}

void InGameUI::ExecExitRoom() { InGameScene::LeaveRoomToLobby(); }

void InGameUI::OnPushShowRoomInfo() { SoundManager::PlaySE(SoundManager::SE_Type::Select, 1); }

void InGameUI::OnPushShowUserList()
{
    SoundManager::PlaySE(SoundManager::SE_Type::Select, 1);
    ShowUserList();
}

void InGameUI::ShowUserList() { PopupManager::OpenPopupRoomPlayers(); }

}  // namespace game
