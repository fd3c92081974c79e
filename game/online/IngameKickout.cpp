#include "game/online/IngameKickout.h"

#include <cmath>

#include "common/Log.h"
#include "engine/net/RoomConnection.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerManager.h"
#include "game/hud/IngameBottomInfo.h"
#include "game/online/RealtimeNetworkManager.h"
#include "game/online/RoomScene.h"
#include "game/save/SaveDataManager.h"
#include "game/ui/PopupManager.h"
#include "game/ui/PopupRoomPlayers.h"
#include "game/ui/UserReport.h"
#include "game/web/UserDataManager.h"

namespace game {

namespace rpc = common::rpc;
using engine::net::RoomConnection;
using engine::net::RoomView;

namespace {

bool IsMaster() { return RoomConnection::Client().IsMasterClient(); }

void SetInteractable(const Ref<Button>& b, bool on)
{
    if (Button* button = b.Get()) button->interactable = on;
}

}  // namespace

void IngameKickout::Awake()
{
    SingletonMonoBehaviour::Awake();
    RoomMembers::t_startKickVote = &RequestStartKickout;
    if (Instance() != this) return;
    using engine::net::ReceiveCall;
    ReceiveCall<rpc::StartKickVote>(this, &IngameKickout::RPCStartKickVote);
    ReceiveCall<rpc::Vote>(this, &IngameKickout::RPCVote);
    ReceiveCall<rpc::ExecKickOut>(this, &IngameKickout::RPCExecKickOut);
    ReceiveCall<rpc::EndVote>(this, &IngameKickout::RPCEndVote);
    if (GameObject* panel = _kickOutUI.Get()) panel->SetActive(false);
}

void IngameKickout::RequestStartKickout(int16_t targetRealtimePlayerID)
{
    IngameKickout* self = Instance();
    if (!self) return;
    if (self->IsVoting()) {
        PopupManager::OpenPopup("現在キック投票開催中です。", Popup::PopButtonType::OK, 0);
        return;
    }
    if (RoomView* view = self->_realtimeView.Get())
        view->Send(rpc::StartKickVote{InGameObjectManager::GetMyRealtimePlayerID(), targetRealtimePlayerID});
    self->SendVoteStartReport(targetRealtimePlayerID);
}

void IngameKickout::OnPushAgree() { Vote(true); }
void IngameKickout::OnPushDiagree() { Vote(false); }

void IngameKickout::Vote(bool isAgree)
{
    if (!IsVoting()) return;
    SetInteractable(_buttonAgree, false);
    SetInteractable(_buttonDiagree, false);
    if (RoomView* view = _realtimeView.Get()) view->Send(rpc::Vote{isAgree});
}

void IngameKickout::RPCStartKickVote(int16_t requestPlayerID, int16_t targetRealtimePlayerID)
{
    if (IsVoting()) return;
    _targetRealtimePlayerID->SetValue(targetRealtimePlayerID);
    _voteTime->SetValue(t_voteTime);
    _agreeCount->SetValue(0);
    _disagreeCount->SetValue(0);
    _voteCount->SetValue(0);
    // Without this, members who voted last time would be refused as having voted already.
    _voters.clear();
    SetInteractable(_buttonAgree, true);
    SetInteractable(_buttonDiagree, true);
    Player* proposer = InGameObjectManager::GetPlayerFromRealtimePlayerID(requestPlayerID);
    Player* target = InGameObjectManager::GetPlayerFromRealtimePlayerID(targetRealtimePlayerID);
    // The label is written only if both players are found; the vote itself starts either way.
    if (proposer && target)
        if (engine::Text* t = _targetPlayerName.Get())
            t->text = "キック提案:" + proposer->GetPlayerNameAndLoginID() + "\nキック対象:" + target->GetPlayerNameAndLoginID();
    if (GameObject* panel = _kickOutUI.Get()) panel->SetActive(true);
    _state.ChangeState(eState::WaitVote);
    // The target votes against and the proposer votes for without pushing anything. This has to
    // come after the change to WaitVote, because Vote does nothing outside a vote, and after the
    // buttons are enabled, because Vote disables them. A member who proposes itself counts as the
    // target and votes against.
    const int16_t me = InGameObjectManager::GetMyRealtimePlayerID();
    if (me == targetRealtimePlayerID) OnPushDiagree();
    else if (me == requestPlayerID) OnPushAgree();
}

void IngameKickout::RPCVote(bool isAgree)
{
    if (!IsVoting()) return;
    // One vote per member: the room service's stamp says who voted, whatever the call claims.
    const int16_t sender = RoomView::CurrentSender();
    if (!InGameObjectManager::GetPlayerFromRealtimePlayerID(sender) || !_voters.insert(sender).second) {
        common::Log::Warning("kick vote from member " + std::to_string(sender) + " not counted");
        return;
    }
    if (isAgree) _agreeCount->SetValue(_agreeCount->Value() + 1);
    else _disagreeCount->SetValue(_disagreeCount->Value() + 1);
    _voteCount->SetValue(_voteCount->Value() + 1);
    if (!IsMaster()) return;
    const int members = InGameObjectManager::GetPlayerCount();
    if (_voteCount->Value() == members) _voteTime->SetValue(0);
    if (_agreeCount->Value() > static_cast<int>(members * 0.5))
        if (RoomView* view = _realtimeView.Get()) view->Send(rpc::ExecKickOut{GetTargetRealtimePlayerID()});
}

void IngameKickout::Update()
{
    if (IsVoting()) UpdateWaitVote();
}

void IngameKickout::UpdateWaitVote()
{
    const int16_t target = GetTargetRealtimePlayerID();
    if (!InGameObjectManager::GetPlayerFromRealtimePlayerID(target)) return RPCEndVote(true);  // left or removed
    const float left = _voteTime->Value();
    if (engine::Text* t = _textTimeLeft.Get()) t->text = "残り " + std::to_string(static_cast<int>(std::ceil(left))) + " 秒";
    if (left > 0) {
        _voteTime->SetValue(left - Time::DeltaTime());
        return;
    }
    if (IsMaster()) {
        RoomView* view = _realtimeView.Get();
        if (view && _agreeCount->Value() > static_cast<int>(_voteCount->Value() * 0.5))
            view->Send(rpc::ExecKickOut{target});
        else if (view)
            view->Send(rpc::EndVote{false});
    }
    EndVote();
}

void IngameKickout::RPCExecKickOut(int16_t targetRealtimePlayerID)
{
    if (InGameObjectManager::GetMyRealtimePlayerID() == targetRealtimePlayerID) {
        // The report and the room name are taken while the room is still joined; the disconnect
        // comes last.
        SendKickedReport();
        if (SaveDataGlobal* save = SaveDataManager::GetCurrentSaveData()) {
            save->AddKickoutRoom(RoomScene::GetCurrentRoomName());
            SaveDataManager::ExecSave();
        }
        RealtimeNetworkManager::ForceRealtimeDisconnect();
    } else {
        PlayerManager::ForceRemovePlayer(targetRealtimePlayerID);
    }
    RPCEndVote(true);
}

// Serves both as a room call and as a plain local call. The flag selects the message only; the
// removal itself is done in RPCExecKickOut.
void IngameKickout::RPCEndVote(bool isKickout)
{
    IngameBottomInfo::AddInfo(IngameBottomInfo::eInfoType::Warning,
                              isKickout ? "キックアウト投票が可決しました。" : "キックアウト投票が否決しました。");
    EndVote();
}

void IngameKickout::EndVote()
{
    if (GameObject* panel = _kickOutUI.Get()) panel->SetActive(false);
    _state.ChangeState(eState::Idle);
    // -1 is also the starting value and means that no target is set.
    _targetRealtimePlayerID->SetValue(-1);
    _voteTime->SetValue(0);
    _agreeCount->SetValue(0);
    _disagreeCount->SetValue(0);
    _voteCount->SetValue(0);
    _voters.clear();
}

void IngameKickout::SendVoteStartReport(int16_t targetRealtimePlayerID) const
{
    Player* target = InGameObjectManager::GetPlayerFromRealtimePlayerID(targetRealtimePlayerID);
    // The report is made of the target's name and ID, so without the player nothing is sent.
    if (!target) return;
    const std::string who = target->GetPlayerNameAndLoginID();
    UserReport::Send(std::string(UserReport::t_titleMark) + who + "のキックアウト投票開始",
                     UserReport::FromLine() + "\n\nTarget : " + who, UserReport::CurrentRoomLine());
}

void IngameKickout::SendKickedReport() const
{
    const std::string me = UserReport::NameAndID(UserDataManager::GetCurrentNickName(), UserDataManager::GetCurrentLoginID());
    UserReport::Send(std::string(UserReport::t_titleMark) + me + "がキックアウトされた！", UserReport::FromLine(),
                     UserReport::CurrentRoomLine());
}

}  // namespace game
