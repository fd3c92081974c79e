#include "engine/net/RoomSubscription.h"

#include "engine/net/RoomConnection.h"

namespace engine::net {

RoomSubscription::RoomSubscription(RoomListener* listener) : _client(RoomConnection::Client()), _listener(listener)
{
    _client.AddListener(_listener);
}

RoomSubscription::~RoomSubscription() { _client.RemoveListener(_listener); }

}  // namespace engine::net
