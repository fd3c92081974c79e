#include "game/online/RoomScene.h"

#include <array>
#include <climits>
#include <ctime>

#include "common/Log.h"
#include "common/PropertyKeys.h"
#include "common/TimeText.h"
#include "engine/core/Registry.h"
#include "engine/net/RoomConnection.h"
#include "game/audio/SoundManager.h"
#include "game/foundation/Common.h"
#include "game/foundation/MySceneManager.h"
#include "game/online/RealtimeNetworkManager.h"
#include "game/online/RoomListNode.h"
#include "game/save/SaveDataManager.h"
#include "game/ui/PopupCampaign.h"
#include "game/ui/PopupCreateRoom.h"
#include "game/ui/PopupJoinPassword.h"
#include "game/ui/PopupManager.h"
#include "game/ui/RankBadge.h"
#include "game/ui/RankingPopup.h"
#include "game/ui/StringCensorship.h"
#include "game/web/CampaignManager.h"
#include "game/web/NetworkManager.h"
#include "game/web/UserDataManager.h"

namespace game {

using engine::net::RoomConnection;
using RErr = RealtimeNetworkManager::eErrorState;

thread_local int& RoomScene::t_currentChannel = RoomPlace::t_channel;
thread_local std::string& RoomScene::t_currentRoomName = RoomPlace::t_roomName;
thread_local int& RoomScene::t_currentRoomRate = RoomPlace::t_roomRate;

const char* RoomScene::GetStateName(eState state)
{
    // The table is indexed by the enum's value, so its order must follow eState. A value past the
    // end gives an empty string.
    static const std::array<const char*, 8> t_names = {"JoinLobby",      "JoinChat", "ChatChannelChange", "Main",
                                                       "CreateRoom",     "BeforeJoinRoom", "JoinRoom",   "InGame"};
    auto i = static_cast<size_t>(state);
    return i < t_names.size() ? t_names[i] : "";
}

Popup* RoomScene::Message(const std::string& text) { return PopupManager::OpenPopup(text, Popup::PopButtonType::OK, 0); }

void RoomScene::ChangeChannel(int channel)
{
    RoomScene* self = Instance();
    // Requests outside Main are dropped, so a running connect, create or join is not cut short.
    if (!self || !self->IsMainState()) return;
    // The channel must be stored before the state changes: UpdateChatChannelChange derives the
    // chat channel from it and RoomListUpdate filters by it.
    t_currentChannel = channel;
    if (engine::Text* label = self->_textChannel.Get()) label->text = "Channel " + std::to_string(channel);
    self->_state.ChangeState(eState::ChatChannelChange);
}

void RoomScene::JoinRoomRequest(const std::string& joinRoomName, const std::string& joinRoomPw, int rate)
{
    RoomScene* self = Instance();
    if (!self || !self->IsMainState()) return;
    // The target is written after the Main check, so a second tap cannot swap the room under a
    // join already in progress. The password here is just the list's lock marker.
    self->_joinTargetRoom = joinRoomName;
    self->_joinTargetRoomPass = joinRoomPw;
    self->_joinTargetRoomRate = rate;
    self->_state.ChangeState(eState::BeforeJoinRoom);
}

void RoomScene::DisableCampaignButton()
{
    RoomScene* self = Instance();
    if (!self) return;
    if (GameObject* b = self->_buttonCampaign.Get()) b->SetActive(false);
    self->_enableCampaign = false;
}

void RoomScene::SetPlayerNickName(const std::string& name)
{
    if (engine::Text* t = _textName.Get()) t->text = name;
}

void RoomScene::SetCharacter(int16_t type)
{
    if (FaceImage* f = _faceImage.Get()) f->SetSprite(type);
}

void RoomScene::Awake()
{
    BaseScene::Awake();
    if (Instance() != this) return;
    RoomConnection::Client().AddListener(this);
    _listening = true;
}

void RoomScene::OnDestroy()
{
    if (!_listening) return;
    if (auto* n = Engine::Current().Get<RoomConnection>()) n->Client().RemoveListener(this);
}

void RoomScene::SetupRealtimePlayer()
{
    // Called again right before a create or join, so that the room service gets the current record
    // even if it changed while the lobby was open. With no user data nothing is sent.
    auto user = UserDataManager::GetCurrentUserData();
    if (!user) return;
    RealtimeNetworkManager::SetPlayerDataForRealtimePlayer(user->nickname, user->player_id, user->chara_type, user->rate,
                                                           user->wincount, user->losecount);
}

void RoomScene::ShowUserRecord()
{
    auto user = UserDataManager::GetCurrentUserData();
    if (!user) return;
    // Showing the record also sends it to the room service, so the screen and the player data come
    // from the same user.
    SetupRealtimePlayer();
    SetPlayerNickName(user->nickname);
    if (engine::Text* t = _textRate.Get()) t->text = "RATE " + std::to_string(user->rate);
    if (engine::Text* t = _textKill.Get()) t->text = "KILL " + std::to_string(user->wincount);
    if (engine::Text* t = _textDead.Get()) t->text = "DEAD " + std::to_string(user->losecount);
    if (TextGradation* g = _nameGradation.Get()) g->SetColor(RankBadge::GetGradationTypeFromRate(user->rate));
    if (engine::Text* t = _textRankName.Get()) t->text = RankBadge::GetRankString(user->wincount, user->rate);
    if (RectTransform* pos = _rankBadgePos.Get()) RankBadge::CreateAt(pos->GetTransform(), user->wincount, user->rate);
    SetCharacter(user->chara_type);
}

void RoomScene::Start()
{
    ShowUserRecord();
    SoundManager::PlayBGM(SoundManager::BGM_Type::Lobby, 1, 0, false, true);
    t_currentRoomName = t_lobbyRoomName;
    if (engine::Text* label = _textChannel.Get()) label->text = "Channel " + std::to_string(t_currentChannel);
    SetupCampaign();
    // Starts the chain JoinLobby, JoinChat, ChatChannelChange, Main.
    _state.ChangeState(eState::JoinLobby);
}

void RoomScene::Update()
{
    // One handler runs per frame, and the web session is updated after it in every state,
    // including Main, which has no handler of its own.
    switch (_state.CurrentState()) {
    case eState::JoinLobby: UpdateJoinLobby(); break;
    case eState::JoinChat: UpdateJoinChat(); break;
    case eState::ChatChannelChange: UpdateChatChannelChange(); break;
    case eState::Main: break;
    case eState::CreateRoom: UpdateCreateRoom(); break;
    case eState::BeforeJoinRoom: UpdateBeforeJoinRoom(); break;
    case eState::JoinRoom: UpdateJoinRoom(); break;
    case eState::InGame: UpdateInGame(); break;
    }
    NetworkManager::UpdateSessionAuto();
}

void RoomScene::UpdateJoinLobby()
{
    switch (_state.CurrentStep()) {
    case 0:
        // A refused start leaves the step at 0, so it is tried again on the next frame.
        if (RealtimeNetworkManager::StartConnectionToLobby()) _state.NextStep();
        break;
    case 1: {
        if (RealtimeNetworkManager::IsBusy()) return;
        RErr error = RealtimeNetworkManager::GetLastError();
        if (error == RErr::None) return _state.ChangeState(eState::JoinChat);
        if (error == RErr::OnFailedToConnectToRealtime) Message("ゲームサーバーへの接続に失敗");
        else if (error == RErr::OnRealtimeMaxCccuReached) Message("ゲームサーバーが満員のため接続できませんでした。");
        else Message(std::string("ERROR:") + RealtimeNetworkManager::GetErrorName(error));
        // Moves on to step 2, which does nothing, so the message is shown once and the lobby never
        // reaches Main.
        _state.NextStep();
        break;
    }
    default: break;  // no retry: the options popup still logs out
    }
}

void RoomScene::UpdateJoinChat()
{
    if (_state.CurrentStep() == 0) {
        common::Log::Info("RoomScene:JoinChat");
        if (RealtimeNetworkManager::StartConnectionToChat()) _state.NextStep();
        return;
    }
    if (RealtimeNetworkManager::IsBusy()) return;
    RErr error = RealtimeNetworkManager::GetLastError();
    // Main has to be set before ChangeChannel below, which ignores calls made in any other state.
    _state.ChangeState(eState::Main);
    if (error != RErr::None) {
        // The lobby works without chat.
        Message(std::string("チャットルームへの接続に失敗\n\nERROR:") + RealtimeNetworkManager::GetErrorName(error));
        return;
    }
    ChangeChannel(t_currentChannel);
}

void RoomScene::UpdateChatChannelChange()
{
    if (_state.CurrentStep() == 0) {
        // Without chat there is no channel to switch, but the room list must still be rebuilt for
        // the newly chosen channel.
        if (!RealtimeNetworkManager::IsConnectedChatServer()) {
            _state.ChangeState(eState::Main);
            return RoomListUpdate();
        }
        if (RealtimeNetworkManager::ChangeChatChannel(GetLobbyChatChannel(t_currentChannel))) _state.NextStep();
        return;
    }
    if (RealtimeNetworkManager::IsBusy()) return;
    RErr error = RealtimeNetworkManager::GetLastError();
    if (error != RErr::None)
        Message(std::string("チャットルームへの接続に失敗\n\nERROR:") + RealtimeNetworkManager::GetErrorName(error));
    // A failed chat switch ends here as well: the player returns to Main and sees the rooms of the
    // chosen channel.
    _state.ChangeState(eState::Main);
    RoomListUpdate();
}

void RoomScene::RoomListUpdate()
{
    RectTransform* parentRect = _roomListParent.Get();
    if (!parentRect) return;
    Transform* parent = parentRect->GetTransform();
    for (Transform* child : parent->Children()) child->GetGameObject()->SetActive(false);
    bool listed = false;
    auto& client = RoomConnection::Client();
    for (const engine::net::RoomListing& room : client.RoomList()) {
        using namespace common::property;
        const int32_t* channel = common::FindProperty(room.properties, kRoomChannel);
        const std::string* password = common::FindProperty(room.properties, kRoomPassword);
        const int32_t* maxRate = common::FindProperty(room.properties, kRoomMaxRate);
        if ((channel ? *channel : 0) != t_currentChannel) continue;
        GameObject* go = _roomNodePool.GetDisabledGameObject();
        if (!go) {
            go = ObjectTemplates::Instantiate(_roomNodeTemplate, parent);
            if (!go) return;
            _roomNodePool.Add(go);
        }
        if (auto* node = go->GetComponent<RoomListNode>())
            node->SetUp(room.name, GetRoomNameRemoveHash(room.name), room.members, room.capacity,
                        password ? *password : std::string(), maxRate ? *maxRate : 0);
        Common::SetParent2D(go->GetTransform(), parent, false);
        go->GetTransform()->SetAsLastSibling();
        go->SetActive(true);
        listed = true;
    }
    if (GameObject* notice = _noRoomNotice.Get()) notice->SetActive(!listed);
}

void RoomScene::OnPushButtonCreateRoom()
{
    // The busy check also keeps the popup from opening while another network job is still running.
    if (!IsMainState() || RealtimeNetworkManager::IsBusy()) return;
    _state.ChangeState(eState::CreateRoom);
}

void RoomScene::UpdateCreateRoom()
{
    switch (_state.CurrentStep()) {
    case 0:
        SetupRealtimePlayer();
        _popupCreateRoom = PopupManager::OpenPopupRoomCreate({}, {});
        _state.NextStep();
        break;
    case 1: {
        PopupCreateRoom* popup = _popupCreateRoom.Get();
        // The popup can vanish without an answer, for instance when it is destroyed, and the lobby
        // must then return to Main instead of waiting for it.
        if (!popup) {
            Message("ERROR:RoomCreatePopup is timeout.");
            return _state.ChangeState(eState::Main);
        }
        if (!popup->IsClose()) return;
        if (popup->GetResult() != Popup::PopResult::Yes) return _state.ChangeState(eState::Main);
        const std::string name = popup->GetRoomName();
        // Stored in the join fields because EnteredRoom reads the room's data from there,
        // whichever way the player got in.
        _joinTargetRoomPass = popup->GetPassword();
        _joinTargetRoomRate = popup->GetRate();
        auto user = UserDataManager::GetCurrentUserData();
        if (name.empty()) {
            Message("ルーム名を入力して下さい。");
            return _state.ChangeState(eState::Main);
        }
        if (StringCensorship::IsBadStrContent(name)) {
            Message("使用できない文字が\n含まれています。");
            return _state.ChangeState(eState::Main);
        }
        // The creator must fit the room's own limit: with a rate of 1600, a limit of 1500 is
        // refused and 1600 is accepted. The value -1 stands for no limit.
        if (user && _joinTargetRoomRate != -1 && _joinTargetRoomRate < user->rate) {
            Message("レート制限を確認してください。");
            return _state.ChangeState(eState::Main);
        }
        // The random number lets rooms with the same typed name exist side by side. It may be
        // negative, and GetRoomNameRemoveHash takes it off again for display.
        _joinTargetRoom = name + t_roomHashMark + std::to_string(Random::RangeInt(INT_MIN, INT_MAX));
        RealtimeNetworkManager::CreateRoom(_joinTargetRoom, _joinTargetRoomPass, _joinTargetRoomRate, t_currentChannel);
        _state.NextStep();
        break;
    }
    default: {
        if (RealtimeNetworkManager::IsBusy()) return;
        RErr error = RealtimeNetworkManager::GetLastError();
        if (error == RErr::None) return EnteredRoom();
        Message(std::string("ERROR:") + RealtimeNetworkManager::GetErrorName(error));
        _state.ChangeState(eState::Main);
        break;
    }
    }
}

void RoomScene::UpdateBeforeJoinRoom()
{
    switch (_state.CurrentStep()) {
    case 0: {
        auto user = UserDataManager::GetCurrentUserData();
        SaveDataGlobal* save = SaveDataManager::GetCurrentSaveData();
        // Checked with the full name, including the random suffix, and before any password is
        // asked for.
        if (save && save->IsKickOutRoom(_joinTargetRoom)) {
            Message("ルーム入室失敗");
            return _state.ChangeState(eState::Main);
        }
        if (!user) {
            Message("ルーム入室失敗\nユーザーデータ取得エラー");
            return _state.ChangeState(eState::Main);
        }
        // Limits below 1 admit everyone, which covers both -1 and the 0 read from a missing
        // property. A limit of 1500 admits a rate of 1500 and refuses 1501.
        if (_joinTargetRoomRate >= 1 && _joinTargetRoomRate < user->rate) {
            Message("ルーム入室失敗\nレートが制限されています。");
            return _state.ChangeState(eState::Main);
        }
        _state.NextStep();
        break;
    }
    case 1:
        // The list only knows that the room is locked; the typed password goes with the join.
        if (_joinTargetRoomPass.empty()) return _state.ChangeState(eState::JoinRoom);
        _popupJoinPassword = PopupManager::OpenPopupJoinPassword();
        _state.NextStep();
        break;
    default: {
        PopupJoinPassword* popup = _popupJoinPassword.Get();
        if (!popup) return _state.ChangeState(eState::Main);
        if (!popup->IsClose()) return;
        if (popup->GetResult() != Popup::PopResult::Yes) return _state.ChangeState(eState::Main);
        // Replaces the lock marker from the room list with what the player typed; JoinRoom must
        // send this one.
        _joinTargetRoomPass = popup->GetInput();
        _state.ChangeState(eState::JoinRoom);
        break;
    }
    }
}

void RoomScene::UpdateJoinRoom()
{
    if (_state.CurrentStep() == 0) {
        SetupRealtimePlayer();
        // Step 0 repeats each frame until the manager accepts the job, and only then does the
        // result below belong to this join.
        if (RealtimeNetworkManager::JoinRoom(_joinTargetRoom, _joinTargetRoomPass)) _state.NextStep();
        return;
    }
    if (RealtimeNetworkManager::IsBusy()) return;
    RErr error = RealtimeNetworkManager::GetLastError();
    if (error == RErr::None) return EnteredRoom();
    if (error == RErr::OnRealtimeJoinRoomFailed) {
        // The general error says only that the join failed; the separate reason tells a wrong
        // password from the other causes.
        if (RealtimeNetworkManager::GetLastRoomFailReason() == engine::net::RoomReason::WrongPassword)
            Message("ルーム入室失敗\nパスワードが違います。");
        else
            Message("ルーム参加失敗");
    }
    _state.ChangeState(eState::Main);
}

void RoomScene::EnteredRoom()
{
    RoomPlace::Enter(_joinTargetRoom, _joinTargetRoomRate);
    _state.ChangeState(eState::InGame);
}

void RoomScene::UpdateInGame()
{
    if (_state.CurrentStep() == 0) {
        // The chat moves to a channel named after the room. Its result is not read, so a chat
        // failure does not keep the player out of the match.
        RealtimeNetworkManager::ChangeChatChannel(_joinTargetRoom);
        _state.NextStep();
    }
    if (_state.CurrentStep() != 1 || RealtimeNetworkManager::IsBusy()) return;
    if (MySceneManager* scenes = MySceneManager::Instance()) scenes->LoadScene(MySceneManager::Scene::InGame, 0.5f);
    SoundManager::PlaySE(SoundManager::SE_Type::Login);
    // Step 2 matches neither check above, so the scene load and the sound are requested once.
    _state.NextStep();
}

// ---- campaign ----

void RoomScene::SetupCampaign()
{
    GameObject* button = _buttonCampaign.Get();
    // Hidden and switched off first, so every early return below leaves the campaign unavailable.
    if (button) button->SetActive(false);
    _enableCampaign = false;
    auto campaign = CampaignManager::GetCurrentCampaignData();
    SaveDataGlobal* save = SaveDataManager::GetCurrentSaveData();
    // An id of -1 means there is no campaign, and the save data can rule out a particular one for
    // this player.
    if (!campaign || campaign->campaign_id == -1 || !save || !save->IsEnableCampaign(campaign->campaign_id)) return;
    auto start = common::ParseLocalTime(campaign->campaign_startDate);
    auto end = common::ParseLocalTime(campaign->campaign_endDate);
    const int64_t now = std::time(nullptr);
    // Both ends of the period count as inside it; a date that cannot be parsed keeps the button
    // hidden.
    if (!start || !end || now < *start || now > *end) return;
    if (button) button->SetActive(true);
    if (engine::Text* t = _textCampaign.Get()) t->text = campaign->campaign_title;
    _enableCampaign = true;
}

void RoomScene::OnPushButtonCampaign()
{
    // The period is checked again on the tap, because a campaign may have ended since the lobby
    // opened; the button then disappears instead of opening the popup.
    SetupCampaign();
    if (!_enableCampaign) return DisableCampaignButton();
    auto campaign = CampaignManager::GetCurrentCampaignData();
    auto user = UserDataManager::GetCurrentUserData();
    if (!campaign || !user) return;
    if (PopupCampaign* popup = PopupManager::OpenPopupCampaign())
        popup->Setup(campaign->campaign_title, campaign->campaign_id, user->player_id, campaign->campaign_url);
}

// ---- the lobby's other popups ----

void RoomScene::OnPushButtonOption() { PopupManager::OpenPopupOption(); }

void RoomScene::OnPushButtonCharacterChange() { PopupManager::OpenPopupCharacterChange(); }

void RoomScene::OnPushButtonRanking() { PopupManager::OpenPopupSelectRanking(); }

// Opens in any lobby state; ChangeChannel itself drops a request that comes outside Main.
void RoomScene::OnPushButtonChangeChannel() { PopupManager::OpenPopupChangeChannel(); }

}  // namespace game
