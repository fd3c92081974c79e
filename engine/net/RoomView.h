#pragma once
// A remote-call endpoint on a game object: sends the room's calls (common::rpc structs),
// and receives those whose receiver a component of its object bound with ReceiveCall.
#include <tuple>
#include <type_traits>

#include "common/RemoteCalls.h"
#include "engine/core/Component.h"

namespace engine::net {

class RoomView : public Component {
public:
    void Awake() override;
    void OnDestroy() override;

    // To the call's table target; false when the table refuses it from this member.
    template <class Call> bool Send(const Call& call) { return SendAt(Call::kIndex, Call::kTarget, common::rpc::Values(call), -1); }
    // To one member, for the calls whose target is a player.
    template <class Call> bool Send(const Call& call, int16_t targetPlayer)
    {
        static_assert(Call::kTarget == common::CallTarget::Player, "this call does not go to one player");
        return SendAt(Call::kIndex, Call::kTarget, common::rpc::Values(call), targetPlayer);
    }
    // Runs a call as if it arrived now: the checks the delivery path makes, then its receiver.
    template <class Call> static void Receive(const Call& call) { ReceiveAt(Call::kIndex, Call::kTarget, common::rpc::Values(call)); }
    // The stamped sender of the call being received.
    static int16_t CurrentSender();

private:
    static bool SendAt(int index, common::CallTarget target, const common::ValueList& args, int16_t targetPlayer);
    static void ReceiveAt(int index, common::CallTarget target, const common::ValueList& args);
};

// Binds a component's receiver of a room call, in its Awake:
// ReceiveCall<rpc::GetItem>(this, &ItemManager::RPCGetItem). The receiver's parameters must be
// the call's arguments, in order and of the same types, or this does not compile.
template <class Call, class C, class... A> void ReceiveCall(C* self, void (C::*receiver)(A...))
{
    static_assert(std::is_same_v<std::tuple<std::decay_t<A>...>, common::rpc::Arguments<Call>>,
                  "the receiver's parameters are not the room call's arguments");
    self->RegisterMethod(Call::kName, [self, receiver](const common::ValueList& args) {
        auto call = common::rpc::From<Call>(args);
        if (!call) return;  // the delivery checked the types: never
        std::apply([&](auto&... a) { (self->*receiver)(a...); }, call->Tie());
    });
}

// The same for a receiver that takes the call's struct: void On(const rpc::Shoot&).
template <class Call, class C> void ReceiveCallStruct(C* self, void (C::*receiver)(const Call&))
{
    self->RegisterMethod(Call::kName, [self, receiver](const common::ValueList& args) {
        if (auto call = common::rpc::From<Call>(args)) (self->*receiver)(*call);
    });
}

}  // namespace engine::net
