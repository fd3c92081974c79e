/*
 * Takes a transport from the engine's backend, or a null one that refuses connections if there is
 * none.
 */
#include "engine/net/NetworkBackend.h"

#include "engine/core/Engine.h"

namespace engine::net {

std::unique_ptr<NetTransport> NetworkBackend::CreateTransportFor(Engine& engine, int peerTimeoutMs)
{
    if (auto* backend = engine.Get<NetworkBackend>()) return backend->CreateTransport(peerTimeoutMs);
    return NetTransport::CreateNull();
}

}  // namespace engine::net
