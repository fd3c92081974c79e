#pragma once
// The lobby scene's controller. It connects the room service's lobby and the chat, keeps
// the chat on the lobby channel of the current channel number, lists that channel's rooms,
// and creates or enters a room (after its own checks), then moves the chat to the room's
// channel and loads the battle. The current channel, room name and room rate limit are
// per-client values that outlive the scene.
#include <cstdint>
#include <string>

#include "engine/net/RoomClient.h"
#include "engine/ui/Text.h"
#include "game/foundation/BaseScene.h"
#include "game/foundation/GameObjectPool.h"
#include "game/foundation/RoomPlace.h"
#include "game/foundation/StateMachine.h"
#include "game/ui/FaceImage.h"
#include "game/ui/Popup.h"
#include "game/ui/TextGradation.h"

namespace game {

class PopupCreateRoom;
class PopupJoinPassword;

class RoomScene : public BaseScene<RoomScene>, public engine::net::RoomListener {
public:
    enum class eState {
        JoinLobby = 0,
        JoinChat = 1,
        ChatChannelChange = 2,
        Main = 3,
        CreateRoom = 4,
        BeforeJoinRoom = 5,
        JoinRoom = 6,
        InGame = 7,
    };
    static const char* GetStateName(eState state);

    // Per client, kept in RoomPlace for the folders below the lobby.
    static thread_local int& t_currentChannel;
    static thread_local std::string& t_currentRoomName;
    static thread_local int& t_currentRoomRate;
    static constexpr const char* t_lobbyRoomName = RoomPlace::t_lobbyRoomName;
    static constexpr const char* t_roomHashMark = RoomPlace::t_roomHashMark;

    static const std::string& GetCurrentRoomName() { return t_currentRoomName; }
    static int GetCurrentRoomRate() { return t_currentRoomRate; }
    static int GetCurrentChannel() { return t_currentChannel; }
    static std::string GetRoomNameRemoveHash(const std::string& name) { return RoomPlace::RemoveHash(name); }
    // The lobby chat channel of a channel number ("Channel1").
    static std::string GetLobbyChatChannel(int channel) { return "Channel" + std::to_string(channel); }

    // Only while the lobby is in Main.
    static void ChangeChannel(int channel);
    static void JoinRoomRequest(const std::string& joinRoomName, const std::string& joinRoomPw, int rate);
    static void DisableCampaignButton();

    bool IsMainState() const { return _state.CurrentState() == eState::Main; }
    eState GetState() const { return _state.CurrentState(); }
    void SetPlayerNickName(const std::string& name);
    void SetCharacter(int16_t type);

    void OnPushButtonCreateRoom();
    void OnPushButtonCharacterChange();
    void OnPushButtonOption();
    void OnPushButtonRanking();
    void OnPushButtonChangeChannel();
    void OnPushButtonCampaign();
    void OnPushButtonSNS() {}
    void OnPushButtonRefresh() { RoomListUpdate(); }

    void RoomListUpdate();

    // Scene data.
    Ref<RectTransform> _roomListParent;
    Ref<GameObject> _noRoomNotice;  // shown while the channel lists no room
    std::string _roomNodeTemplate = "RoomListNode";
    Ref<FaceImage> _faceImage;
    Ref<engine::Text> _textName;
    Ref<TextGradation> _nameGradation;
    Ref<RectTransform> _rankBadgePos;
    Ref<engine::Text> _textRankName;
    Ref<engine::Text> _textRate;
    Ref<engine::Text> _textKill;
    Ref<engine::Text> _textDead;
    Ref<engine::Text> _textChannel;
    Ref<GameObject> _buttonCampaign;
    Ref<engine::Text> _textCampaign;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnRoomListUpdate() override { RoomListUpdate(); }

private:
    void SetupRealtimePlayer();
    void ShowUserRecord();
    void SetupCampaign();
    void UpdateJoinLobby();
    void UpdateJoinChat();
    void UpdateChatChannelChange();
    void UpdateCreateRoom();
    void UpdateBeforeJoinRoom();
    void UpdateJoinRoom();
    void UpdateInGame();
    void EnteredRoom();
    static Popup* Message(const std::string& text);

    StateMachine<eState> _state;
    std::string _joinTargetRoom;
    std::string _joinTargetRoomPass;
    int _joinTargetRoomRate = -1;
    bool _enableCampaign = false;
    Ref<PopupCreateRoom> _popupCreateRoom;
    Ref<PopupJoinPassword> _popupJoinPassword;
    GameObjectPool _roomNodePool;
    bool _listening = false;
};

}  // namespace game
