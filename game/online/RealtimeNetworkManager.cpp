#include "game/online/RealtimeNetworkManager.h"

#include "common/Log.h"
#include "common/PropertyKeys.h"
#include "common/RoomProtocol.h"
#include "engine/net/RoomConnection.h"
#include "engine/net/TransportBackend.h"
#include "game/foundation/MySceneManager.h"
#include "game/online/ChatStamp.h"
#include "game/online/ChatUIManagement.h"
#include "game/online/ReturnTicket.h"
#include "game/web/LoginScene.h"
#include "game/web/NetworkManager.h"
#include "game/web/Networking.h"
#include "game/web/RealtimeLink.h"
#include "game/web/UserDataManager.h"

namespace game {

using engine::net::RoomConnection;

const int RealtimeNetworkManager::t_maxPlayers = 16;
const char* const RealtimeNetworkManager::t_networkVersion = "1.0.5";
const char* const RealtimeNetworkManager::t_returningNotice = "再接続中…";

namespace {
// Both connection jobs read the ticket from here. Each thread has its own copy, so a ticket set on
// one thread is not seen by a manager updated on another.
thread_local std::string t_realtimeTicket;
}

class RealtimeNetworkManager::ChatEvents : public engine::net::ChatListener {
public:
    explicit ChatEvents(RealtimeNetworkManager& m) : _m(m) {}
    void OnConnected() override { _m.OnConnected(); }
    void OnConnectFailed(engine::net::ChatReason r) override { _m.OnChatConnectFailed(r); }
    void OnDisconnected() override { _m.OnChatDisconnected(); }
    void OnGetMessages(const std::string& c, const std::vector<std::string>& s, const std::vector<std::string>& m,
                       const std::vector<bool>& g) override
    {
        _m.OnGetMessages(c, s, m, g);
    }
    void OnSubscribed(const std::vector<std::string>& c, const std::vector<bool>& r) override { _m.OnSubscribed(c, r); }
    void OnUnsubscribed(const std::vector<std::string>& c) override { _m.OnUnsubscribed(c); }
    void OnReturning() override { _m.OnReturning(); }
    void OnReturned() override { _m.OnReturned(); }

private:
    // A plain reference: the manager creates this object in Awake and has to outlive it.
    RealtimeNetworkManager& _m;
};

const char* RealtimeNetworkManager::GetErrorName(eErrorState e)
{
    switch (e) {
    case eErrorState::None: return "None";
    case eErrorState::OnFailedToConnectToRealtime: return "OnFailedToConnectToRealtime";
    case eErrorState::OnRealtimeMaxCccuReached: return "OnRealtimeMaxCccuReached";
    case eErrorState::OnRealtimeCreateRoomFailed: return "OnRealtimeCreateRoomFailed";
    case eErrorState::OnRealtimeJoinRoomFailed: return "OnRealtimeJoinRoomFailed";
    case eErrorState::OnChatJoinFailed: return "OnChatJoinFailed";
    case eErrorState::OnChatChannelChangeFailed: return "OnChatChannelChangeFailed";
    case eErrorState::OnChatChannelChangeUnsubscribeFailed: return "OnChatChannelChangeUnsubscribeFailed";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

// ---- the web side this manager calls into ----

void RealtimeNetworkManager::LogoutWebSession()
{
    if (NetworkManager::Instance()) NetworkManager::Logout(false);
}

std::string RealtimeNetworkManager::UserRecordLoginID() { return UserDataManager::GetCurrentLoginID(); }

// True means that the caller must wait on _ticketState, not that a ticket is on its way: a request
// that could not be started also returns true, with the state already Failed. False means there is
// no web session and the caller can connect at once.
bool RealtimeNetworkManager::StartTicketRequest()
{
    // With a web session, each connection shows a fresh ticket; without one (tools, tests)
    // the ticket handed in by SetRealtimeTicket is used.
    if (!NetworkManager::IsLogin()) return false;
    // Set before the request, so that an answer given inside the call is not overwritten with
    // Waiting.
    _ticketState = TicketState::Waiting;
    // Each request takes a new number, and the answer counts only while that number is current. If
    // request 5 is pending and the job ends, _ticketJob becomes 6 and the answer to 5 is dropped.
    int job = ++_ticketJob;
    Ref<RealtimeNetworkManager> self(this);
    bool started = NetworkManager::RequestRealtimeTicket([self, job](bool ok, const std::string& text) {
        RealtimeNetworkManager* m = self.Get();
        if (!m || m->_ticketJob != job) return;  // the job ended meanwhile
        if (ok) t_realtimeTicket = text;
        m->_ticketState = ok ? TicketState::Ready : TicketState::Failed;
    });
    // The waiting step reads this as a failed ticket and ends the job on its next update.
    if (!started) _ticketState = TicketState::Failed;
    return true;
}

// ---- static operations ----

bool RealtimeNetworkManager::IsBusy()
{
    auto* self = Instance();
    return self && self->_state.CurrentState() != eState::Idle;
}

RealtimeNetworkManager::eErrorState RealtimeNetworkManager::GetLastError()
{
    auto* self = Instance();
    return self ? self->_lastError : eErrorState::None;
}

bool RealtimeNetworkManager::IsConnectedChatServer()
{
    auto* self = Instance();
    return self && self->_isConnectedChatServer;
}

int16_t RealtimeNetworkManager::GetShortRealtimePlayerID() { return RoomConnection::Client().LocalNumber(); }

bool RealtimeNetworkManager::StartConnectionToLobby()
{
    auto* self = Instance();
    if (!self || IsBusy()) return false;
    // Only the state changes here; the connection itself begins in UpdateJoinLobby. True therefore
    // means that the job was accepted, and its outcome is read later through IsBusy and
    // GetLastError.
    self->_state.ChangeState(eState::JoinLobby);
    Networking::Show("ロビーにせつぞく中");
    return true;
}

bool RealtimeNetworkManager::StartConnectionToChat()
{
    auto* self = Instance();
    if (!self || IsBusy()) return false;
    self->_state.ChangeState(eState::JoinChat);
    Networking::Show("ロビーチャットにせつぞく中");
    return true;
}

bool RealtimeNetworkManager::ChangeChatChannel(const std::string& channel)
{
    auto* self = Instance();
    if (!self || IsBusy()) return false;
    // Kept apart from _currentChatChannel until the subscription is confirmed, because the old
    // channel's name is still needed to leave it.
    self->_changeTargetChatChannel = channel;
    self->_state.ChangeState(eState::ChangeChatChannel);
    Networking::Show(" チャットにせつぞく中");
    return true;
}

bool RealtimeNetworkManager::CreateRoom(const std::string& name, const std::string& passWord, int maxRate, int channel)
{
    auto* self = Instance();
    auto& room = RoomConnection::Client();
    if (!self || IsBusy() || !room.IsConnected()) return false;
    self->_state.ChangeState(eState::CreateRoom);
    Networking::Show("ルームをさくせい中");
    using namespace common::property;
    common::PropertyMap props{PropertyEntry(kRoomPassword, std::string()), PropertyEntry(kRoomMaxRate, maxRate),
                              PropertyEntry(kRoomChannel, channel)};
    bool sent = room.CreateRoom(name, t_maxPlayers, props, {kRoomPassword.key, kRoomMaxRate.key, kRoomChannel.key},
                                passWord);
    if (!sent) {
        // Nothing will answer a request that was not sent.
        self->_lastRoomFailReason = engine::net::RoomReason::BadRequest;
        self->Finish(eErrorState::OnRealtimeCreateRoomFailed);
    }
    return sent;
}

bool RealtimeNetworkManager::JoinRoom(const std::string& name, const std::string& passWord)
{
    auto* self = Instance();
    auto& room = RoomConnection::Client();
    if (!self || IsBusy() || !room.IsConnected()) return false;
    self->_state.ChangeState(eState::JoinRoom);
    Networking::Show("ルームにせつぞく中");
    bool sent = room.JoinRoom(name, passWord);
    if (!sent) {
        self->_lastRoomFailReason = engine::net::RoomReason::BadRequest;
        self->Finish(eErrorState::OnRealtimeJoinRoomFailed);
    }
    return sent;
}

bool RealtimeNetworkManager::SendChatCurrentChannel(const std::string& str)
{
    auto* self = Instance();
    // Refused while a job runs, among them a channel change, during which the current channel may
    // already have been left.
    if (!self || !self->_chatClient || IsBusy()) return false;
    return self->_chatClient->PublishMessage(self->_currentChatChannel, str);
}

bool RealtimeNetworkManager::SetPlayerDataForRealtimePlayer(const std::string& name, const std::string& loginID,
                                                        int16_t characterType, int16_t rate, uint32_t winCount,
                                                        uint32_t loseCount)
{
    auto& room = RoomConnection::Client();
    room.SetLocalPlayerName(loginID);
    using namespace common::property;
    room.SetLocalPlayerProperties({PropertyEntry(kPlayerLoginId, loginID),
                                   PropertyEntry(kPlayerName, name),
                                   PropertyEntry(kPlayerCharacter, characterType),
                                   PropertyEntry(kPlayerRate, rate),
                                   PropertyEntry(kPlayerWins, static_cast<int32_t>(winCount)),
                                   PropertyEntry(kPlayerLosses, static_cast<int32_t>(loseCount))});
    return true;
}

bool RealtimeNetworkManager::ForceRealtimeDisconnect()
{
    auto* self = Instance();
    if (!self) return false;
    RoomConnection::Client().Disconnect();
    if (self->_chatClient) {
        self->_chatClient->Disconnect();
        self->_isConnectedChatServer = false;
    }
    ++self->_ticketJob;
    self->_state.ChangeState(eState::Idle);
    return true;
}

engine::net::RoomReason RealtimeNetworkManager::GetLastRoomFailReason()
{
    auto* self = Instance();
    return self ? self->_lastRoomFailReason : engine::net::RoomReason::None;
}

std::string RealtimeNetworkManager::GetCurrentChatChannel()
{
    auto* self = Instance();
    return self ? self->_currentChatChannel : std::string();
}

void RealtimeNetworkManager::SetRealtimeTicket(const std::string& ticket) { t_realtimeTicket = ticket; }

void RealtimeNetworkManager::TicketForReturn(engine::net::FreshTicket::Done done)
{
    // Without a web session (tools, tests) the ticket handed in is shown again.
    if (!NetworkManager::IsLogin()) return done(engine::net::FreshTicket::Answer::Fresh, t_realtimeTicket);
    AskReturnTicket(std::move(done));
}

// ---- life cycle and jobs ----

RealtimeNetworkManager::RealtimeNetworkManager() = default;
// ChatEvents is a complete type at this point, which a std::unique_ptr to it needs where it is
// destroyed.
RealtimeNetworkManager::~RealtimeNetworkManager() = default;

void RealtimeNetworkManager::Awake()
{
    SingletonMonoBehaviour::Awake();
    // The overlay stays up while a dropped connection is tried again.
    RealtimeLink::t_isBusy = [] { return IsBusy() || IsReturning(); };
    RealtimeLink::t_disconnect = &RealtimeNetworkManager::ForceRealtimeDisconnect;
    if (Instance() != this) return;
    _chatEvents = std::make_unique<ChatEvents>(*this);
    RoomConnection::Client().AddListener(this);
    RoomConnection::Client().SetTicketSource(&RealtimeNetworkManager::TicketForReturn);
}

void RealtimeNetworkManager::OnDestroy()
{
    if (auto* n = Engine::Current().Get<RoomConnection>()) n->Client().RemoveListener(this);
}

void RealtimeNetworkManager::Update()
{
    switch (_state.CurrentState()) {
    case eState::JoinLobby: UpdateJoinLobby(); break;
    case eState::JoinChat: UpdateJoinChat(); break;
    case eState::ChangeChatChannel: UpdateChangeChatChannel(); break;
    // CreateRoom and JoinRoom have no steps of their own; they end in the room-service callbacks.
    default: break;
    }
    // The chat client is serviced in every state, Idle included, since messages arrive when no job
    // is running.
    if (_chatClient) _chatClient->Service(0);
}

// Ends a job, successful or not. Success is recorded as None, so an earlier error does not linger
// in GetLastError. The new job number cuts off a ticket answer that is still on its way.
void RealtimeNetworkManager::Finish(eErrorState error)
{
    ++_ticketJob;
    _lastError = error;
    _state.ChangeState(eState::Idle);
}

// Steps of both connection jobs: 0 starts (or finishes at once), 1 waits for the ticket,
// 2 waits for the service.
void RealtimeNetworkManager::UpdateJoinLobby()
{
    switch (_state.CurrentStep()) {
    case 0:
        if (_isConnectedLobbyServer) return Finish(eErrorState::None);
        if (StartTicketRequest()) return _state.ChangeStep(1);
        break;
    case 1:
        if (_ticketState == TicketState::Waiting) return;
        if (_ticketState == TicketState::Failed) return Finish(eErrorState::OnFailedToConnectToRealtime);
        break;
    default: return;  // the job ends in a room-service callback
    }
    const auto& settings = Engine::Current().Settings();
    RoomConnection::Client().Connect(settings.Get(common::setting::room_address), settings.Get(common::setting::room_app_id), t_networkVersion,
                                  t_realtimeTicket);
    _state.ChangeStep(2);
}

void RealtimeNetworkManager::UpdateJoinChat()
{
    switch (_state.CurrentStep()) {
    case 0:
        if (_isConnectedChatServer) return Finish(eErrorState::None);
        if (StartTicketRequest()) return _state.ChangeStep(1);
        break;
    case 1:
        if (_ticketState == TicketState::Waiting) return;
        if (_ticketState == TicketState::Failed) return Finish(eErrorState::OnChatJoinFailed);
        break;
    default: return;  // the job ends in the connected callback
    }
    std::string userId = UserRecordLoginID();
    if (userId.empty()) userId = RoomConnection::Client().LocalPlayerName();
    const auto& settings = Engine::Current().Settings();
    _chatClient = std::make_unique<engine::net::ChatClient>(
        _chatEvents.get(), engine::net::TransportBackend::CreateTransportFor(
                               Engine::Current(), settings.Get(common::setting::lost_after_ms)));
    _chatClient->SetReturnWindow(settings.Get(common::setting::seat_ttl));
    _chatClient->SetTicketSource(&RealtimeNetworkManager::TicketForReturn);
    if (!_chatClient->Connect(settings.Get(common::setting::chat_address), settings.Get(common::setting::chat_app_id), t_networkVersion, userId,
                              t_realtimeTicket))
        return Finish(eErrorState::OnChatJoinFailed);
    _state.ChangeStep(2);
}

// Leaves the old channel, then joins the new one: step 0 asks to leave, step 1 waits for
// OnUnsubscribed, step 2 asks to join, and the last step waits for OnSubscribed.
void RealtimeNetworkManager::UpdateChangeChatChannel()
{
    // Tested on every update, because each later step uses the client.
    if (!_chatClient) return Finish(eErrorState::OnChatChannelChangeFailed);
    switch (_state.CurrentStep()) {
    case 0:
        if (_currentChatChannel.empty()) {
            // With no channel joined there is nothing to leave, so step 1 passes straight on.
            _isUnsubscribeDone = true;
        } else {
            // Cleared before the request, so that a confirmation given inside the call is not
            // lost.
            _isUnsubscribeDone = false;
            if (!_chatClient->Unsubscribe({_currentChatChannel}))
                return Finish(eErrorState::OnChatChannelChangeUnsubscribeFailed);
        }
        _state.NextStep();
        break;
    case 1:
        if (_isUnsubscribeDone) _state.NextStep();
        break;
    case 2:
        // If this fails, OnUnsubscribed has already emptied _currentChatChannel, so the next
        // attempt skips the leaving step.
        if (!_chatClient->Subscribe({_changeTargetChatChannel})) return Finish(eErrorState::OnChatChannelChangeFailed);
        _state.NextStep();
        break;
    default:
        _state.UpdateStateTimer(-1);
        // OnSubscribed normally ends the job before this; the limit keeps a missing answer from
        // blocking all later jobs.
        if (_state.StateTimer() > t_subscribeTimeLimit) Finish(eErrorState::OnChatChannelChangeFailed);
        break;
    }
}

void RealtimeNetworkManager::OnApplicationPause(bool paused)
{
    if (paused && RoomConnection::Client().IsMasterClient()) LostConnection();
}

void RealtimeNetworkManager::LostConnection()
{
    // Run here at once (application pause): the disconnect's own callback must not run it again.
    _swallowRoomDisconnect = RoomConnection::Client().IsConnected();
    ForceRealtimeDisconnect();
    LogoutWebSession();
    // A log-out the player asked for dropped this connection itself: no news for the login.
    if (!LoginScene::TakeQuietLeave()) LoginScene::SetDisconnectFlag(true);
    if (auto* scenes = MySceneManager::Instance()) scenes->LoadScene(MySceneManager::Scene::Login, 0.5f);
}

// ---- room-service callbacks ----

void RealtimeNetworkManager::OnDisconnected()
{
    if (_swallowRoomDisconnect) {
        // Good for one callback only; the next disconnect is handled in full.
        _swallowRoomDisconnect = false;
        return;
    }
    LostConnection();
}

bool RealtimeNetworkManager::IsReturning()
{
    auto* self = Instance();
    if (!self) return false;
    return RoomConnection::Client().IsReturning() || (self->_chatClient && self->_chatClient->IsReturning());
}

// The room (or chat) keeps this player for a while: the battle goes on under a small notice
// until the connection is back, or the usual lost-connection path runs.
void RealtimeNetworkManager::OnReturning() { Networking::Show(t_returningNotice); }

void RealtimeNetworkManager::OnReturned()
{
    common::Log::Info("back on the real-time services");
}

void RealtimeNetworkManager::OnMaxCcuReached() { Finish(eErrorState::OnRealtimeMaxCccuReached); }

void RealtimeNetworkManager::OnFailedToConnect(engine::net::RoomReason) { Finish(eErrorState::OnFailedToConnectToRealtime); }

void RealtimeNetworkManager::OnJoinedLobby()
{
    // UpdateJoinLobby tests this flag to finish at once when the lobby is already joined.
    _isConnectedLobbyServer = true;
    Finish(eErrorState::None);
}

void RealtimeNetworkManager::OnLeftLobby() { _isConnectedLobbyServer = false; }

void RealtimeNetworkManager::OnCreatedRoom() { Finish(eErrorState::None); }

void RealtimeNetworkManager::OnJoinedRoom()
{
    // The battle scene resumes the dispatch once its objects exist.
    RoomConnection::Client().SetMessageQueueRunning(false);
    _lastRoomFailReason = engine::net::RoomReason::None;
    Finish(eErrorState::None);
}

void RealtimeNetworkManager::OnCreateRoomFailed(engine::net::RoomReason reason)
{
    // Stored before Finish, so that whoever sees the job ended can read the reason along with the
    // error.
    _lastRoomFailReason = reason;
    Finish(eErrorState::OnRealtimeCreateRoomFailed);
}

void RealtimeNetworkManager::OnJoinRoomFailed(engine::net::RoomReason reason)
{
    _lastRoomFailReason = reason;
    Finish(eErrorState::OnRealtimeJoinRoomFailed);
}

// ---- chat-service callbacks ----

void RealtimeNetworkManager::OnConnected()
{
    _isConnectedChatServer = true;
    Finish(eErrorState::None);
}

void RealtimeNetworkManager::OnChatConnectFailed(engine::net::ChatReason reason)
{
    // Never connected: the lobby stays usable without chat.
    common::Log::Warning(std::string("chat connection failed: ") + common::chat::ReasonName(reason));
    // A failure reported outside the chat job must not end whatever other job is running.
    if (_state.CurrentState() == eState::JoinChat) Finish(eErrorState::OnChatJoinFailed);
}

void RealtimeNetworkManager::OnChatDisconnected()
{
    _isConnectedChatServer = false;
    // Losing an established chat connection also drops the room connection. If the room service
    // then reports that disconnect and the swallow flag is not set, OnDisconnected leads on to the
    // login scene.
    ForceRealtimeDisconnect();
}

void RealtimeNetworkManager::OnGetMessages(const std::string&, const std::vector<std::string>& senders,
                                         const std::vector<std::string>& messages,
                                         const std::vector<bool>& sendersAreGameMasters)
{
    for (size_t i = 0; i < senders.size() && i < messages.size(); ++i)
        ShowChatLine(senders[i], messages[i], i < sendersAreGameMasters.size() && sendersAreGameMasters[i]);
}

void RealtimeNetworkManager::ShowChatLine(const std::string& sender, const std::string& text, bool senderIsGameMaster)
{
    if (!ChatUIManagement::Instance()) return;
    if (auto shown = StampChatText(text, sender, senderIsGameMaster)) ChatUIManagement::OnGetChatMessage(*shown);
    else common::Log::Warning("chat text from " + sender + " names another sender; dropped");
}

void RealtimeNetworkManager::OnSubscribed(const std::vector<std::string>&, const std::vector<bool>&)
{
    // The name comes from the requested target, not from the callback's arguments; only now does
    // SendChatCurrentChannel publish to the new channel.
    _currentChatChannel = _changeTargetChatChannel;
    Finish(eErrorState::None);
}

void RealtimeNetworkManager::OnUnsubscribed(const std::vector<std::string>&)
{
    _isUnsubscribeDone = true;
    // Between leaving and joining no channel is current; an empty name tells
    // UpdateChangeChatChannel that there is nothing to leave.
    _currentChatChannel.clear();
}

}  // namespace game
