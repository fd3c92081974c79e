/*
 * Ties a listener's registration to this object's lifetime, keeping the client reference so that
 * both ends use the same client.
 */
#include "engine/net/RoomSubscription.h"

#include "engine/net/RoomNetwork.h"

namespace engine::net {

RoomSubscription::RoomSubscription(RoomListener* listener) : _client(RoomNetwork::Client()), _listener(listener)
{
    _client.AddListener(_listener);
}

RoomSubscription::~RoomSubscription() { _client.RemoveListener(_listener); }

}  // namespace engine::net
