#pragma once
// Hears the current engine's room events (members, master, properties) for as long as it
// lives: a component holds one from its creation to its destruction.
#include "engine/net/RoomClient.h"

namespace engine::net {

class RoomSubscription {
public:
    explicit RoomSubscription(RoomListener* listener);
    ~RoomSubscription();
    RoomSubscription(const RoomSubscription&) = delete;
    RoomSubscription& operator=(const RoomSubscription&) = delete;

private:
    RoomClient& _client;
    RoomListener* _listener;
};

}  // namespace engine::net
