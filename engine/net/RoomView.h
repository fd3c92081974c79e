#pragma once
// A remote-call endpoint on a game object: sends calls by method name, and receives the
// calls whose method a component of its object registered (Component::RegisterMethod).
#include <string_view>

#include "common/RemoteCalls.h"
#include "engine/core/Component.h"

namespace engine::net {

class RoomView : public Component {
public:
    void Awake() override;
    void OnDestroy() override;

    bool RPC(std::string_view method, common::CallTarget target, const common::ValueList& args);
    bool RPC(std::string_view method, int16_t targetPlayer, const common::ValueList& args);
    // The stamped sender of the call being received.
    static int16_t CurrentSender();
};

}  // namespace engine::net
