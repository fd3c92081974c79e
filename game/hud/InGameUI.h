#pragma once
// The battle screen's fixed interface: the room caption, the exit button and the local
// player's life gauge.
#include <functional>
#include <string>

#include "engine/ui/Text.h"
#include "game/foundation/SingletonMonoBehaviour.h"

namespace game {

class Gauge;

class InGameUI : public SingletonMonoBehaviour<InGameUI> {
public:
    static constexpr const char* t_exitQuestion = "ルームから退出しますか？";

    Ref<Gauge> _playerHPGauge;
    Ref<engine::Text> _roomChannelName;
    // Template setting: leaves the room for the lobby (the battle scene does it).
    std::function<void()> _leaveRoom;

    static Gauge* GetPlayerHPGauge();
    // "チャンネル N" over the room's shown name.
    static std::string CaptionText(int channel, const std::string& roomName);

    void OnPushExitGame();
    void ExecExitRoom();
    void OnPushShowRoomInfo();
    void OnPushShowUserList();
    void ShowUserList();

    void Start() override;
};

}  // namespace game
