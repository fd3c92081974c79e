#include "engine/net/TransportBackend.h"

#include "engine/core/Engine.h"

namespace engine::net {

std::unique_ptr<Transport> TransportBackend::CreateTransportFor(Engine& engine, int peerTimeoutMs)
{
    if (auto* backend = engine.Get<TransportBackend>()) return backend->CreateTransport(peerTimeoutMs);
    return Transport::CreateNull();
}

}  // namespace engine::net
