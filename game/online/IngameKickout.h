#pragma once
// The battle room's kick-out vote. Any member proposes a target; every client shows the
// panel and counts the votes that every member broadcasts (one per member, known by the
// room service's stamp); the room's master client decides, and a member voted out reports
// it, remembers the room and leaves online play. Starting a vote also sends a report.
#include <cstdint>
#include <memory>
#include <set>

#include "engine/net/RoomView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/foundation/SecureValues.h"
#include "game/foundation/SingletonMonoBehaviour.h"
#include "game/foundation/StateMachine.h"

namespace game {

class IngameKickout : public SingletonMonoBehaviour<IngameKickout> {
public:
    enum class eState { Idle = 0, WaitVote = 1 };
    static constexpr float t_voteTime = 30.0f;

    // Scene data.
    Ref<engine::net::RoomView> _realtimeView;
    Ref<GameObject> _kickOutUI;
    Ref<engine::Text> _targetPlayerName;
    Ref<Button> _buttonAgree;
    Ref<Button> _buttonDiagree;
    Ref<engine::Text> _textTimeLeft;  // whole seconds left, while a vote runs

    static void RequestStartKickout(int16_t targetRealtimePlayerID);
    void OnPushAgree();
    void OnPushDiagree();

    void RPCStartKickVote(int16_t requestPlayerID, int16_t targetRealtimePlayerID);
    void RPCVote(bool isAgree);
    void RPCExecKickOut(int16_t targetRealtimePlayerID);
    void RPCEndVote(bool isKickout);
    void EndVote();

    bool IsVoting() const { return _state.CurrentState() == eState::WaitVote; }
    int16_t GetTargetRealtimePlayerID() const { return static_cast<int16_t>(_targetRealtimePlayerID->Value()); }
    int GetAgreeCount() const { return _agreeCount->Value(); }
    int GetDisagreeCount() const { return _disagreeCount->Value(); }
    int GetVoteCount() const { return _voteCount->Value(); }
    float GetVoteTime() const { return _voteTime->Value(); }

    void Awake() override;
    void Update() override;

private:
    void UpdateWaitVote();
    void Vote(bool isAgree);
    void SendVoteStartReport(int16_t targetRealtimePlayerID) const;
    void SendKickedReport() const;

    std::unique_ptr<ISecureValue<int32_t>> _targetRealtimePlayerID = SecureValues::Int(-1);
    std::unique_ptr<ISecureValue<float>> _voteTime = SecureValues::Float(0);
    std::unique_ptr<ISecureValue<int32_t>> _agreeCount = SecureValues::Int(0);
    std::unique_ptr<ISecureValue<int32_t>> _disagreeCount = SecureValues::Int(0);
    std::unique_ptr<ISecureValue<int32_t>> _voteCount = SecureValues::Int(0);
    StateMachine<eState> _state;
    // The members who have voted in the running vote (stamped senders).
    std::set<int16_t> _voters;
};

}  // namespace game
