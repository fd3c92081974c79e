#pragma once
// The game's one front for the room service and the chat service: each static operation
// starts one job, run one step per frame; the caller polls IsBusy() and then GetLastError().
// Lives for the whole run (survives scene loads).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/ChatClient.h"
#include "engine/net/RoomClient.h"
#include "game/foundation/SingletonMonoBehaviour.h"
#include "game/foundation/StateMachine.h"

namespace game {

class RealtimeNetworkManager : public SingletonMonoBehaviour<RealtimeNetworkManager>, public engine::net::RoomListener {
public:
    enum class eState { Idle = 0, JoinLobby = 1, CreateRoom = 2, JoinRoom = 3, JoinChat = 4, ChangeChatChannel = 5 };
    enum class eErrorState {
        None = 0,
        OnFailedToConnectToRealtime = 1,
        OnRealtimeMaxCccuReached = 2,
        OnRealtimeCreateRoomFailed = 3,
        OnRealtimeJoinRoomFailed = 4,
        OnChatJoinFailed = 5,
        OnChatChannelChangeFailed = 6,
        OnChatChannelChangeUnsubscribeFailed = 7,
    };
    static const char* GetErrorName(eErrorState e);

    static const int t_maxPlayers;
    static const char* const t_networkVersion;
    static const char* const t_returningNotice;
    static constexpr float t_subscribeTimeLimit = 5.0f;

    static bool IsBusy();
    static eErrorState GetLastError();
    static bool IsConnectedChatServer();
    static int16_t GetShortRealtimePlayerID();
    static bool StartConnectionToLobby();
    static bool StartConnectionToChat();
    static bool ChangeChatChannel(const std::string& channel);
    // The password goes to the room service with the request; the room's password property
    // only says whether there is one.
    static bool CreateRoom(const std::string& name, const std::string& passWord, int maxRate, int channel);
    // The typed password travels with the join; the room service checks it.
    static bool JoinRoom(const std::string& name, const std::string& passWord = "");
    static bool SendChatCurrentChannel(const std::string& str);
    // A delivered chat line to the scene's chat panel, believed as far as its stamp.
    static void ShowChatLine(const std::string& sender, const std::string& text, bool senderIsGameMaster);
    static bool SetPlayerDataForRealtimePlayer(const std::string& name, const std::string& loginID, int16_t characterType,
                                             int16_t rate, uint32_t winCount, uint32_t loseCount);
    static bool ForceRealtimeDisconnect();
    // A dropped room or chat connection being tried again (the notice shows meanwhile).
    static bool IsReturning();

    // Why the last create or join failed (WrongPassword lets the lobby say so).
    static engine::net::RoomReason GetLastRoomFailReason();
    static std::string GetCurrentChatChannel();
    // The real-time ticket of the logged-in user (from the web API), shown to both services.
    static void SetRealtimeTicket(const std::string& ticket);

    RealtimeNetworkManager();
    ~RealtimeNetworkManager() override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // Room-service callbacks.
    void OnJoinedLobby() override;
    void OnLeftLobby() override;
    void OnFailedToConnect(engine::net::RoomReason reason) override;
    void OnMaxCcuReached() override;
    void OnDisconnected() override;
    void OnCreatedRoom() override;
    void OnJoinedRoom() override;
    void OnCreateRoomFailed(engine::net::RoomReason reason) override;
    void OnJoinRoomFailed(engine::net::RoomReason reason) override;
    void OnReturning() override;
    void OnReturned() override;

    // Chat-service callbacks (through ChatEvents, whose disconnect differs from the room's).
    void OnConnected();
    void OnChatConnectFailed(engine::net::ChatReason reason);
    void OnChatDisconnected();
    void OnGetMessages(const std::string& channel, const std::vector<std::string>& senders,
                       const std::vector<std::string>& messages, const std::vector<bool>& sendersAreGameMasters);
    void OnSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results);
    void OnUnsubscribed(const std::vector<std::string>& channels);

private:
    class ChatEvents;

    void UpdateJoinLobby();
    void UpdateJoinChat();
    void UpdateChangeChatChannel();
    void Finish(eErrorState error);
    void LostConnection();
    bool StartTicketRequest();
    // The ticket each try to get back after a drop shows.
    static void TicketForReturn(engine::net::FreshTicket::Done done);
    static void LogoutWebSession();
    static std::string UserRecordLoginID();

    StateMachine<eState> _state;
    eErrorState _lastError = eErrorState::None;
    std::unique_ptr<engine::net::ChatClient> _chatClient;
    std::string _changeTargetChatChannel;
    std::string _currentChatChannel;
    bool _isUnsubscribeDone = false;
    bool _isConnectedLobbyServer = false;
    bool _isConnectedChatServer = false;
    engine::net::RoomReason _lastRoomFailReason = engine::net::RoomReason::None;
    std::unique_ptr<ChatEvents> _chatEvents;
    bool _swallowRoomDisconnect = false;
    enum class TicketState { Waiting, Ready, Failed };
    TicketState _ticketState = TicketState::Waiting;
    int _ticketJob = 0;  // a ticket answer counts only for the job that asked
};

}  // namespace game
