#pragma once
// Where an engine's room and chat clients get their connections: ENet, or the null twin
// that refuses every connection (offline runs). An engine that was given none is not a
// client and has no network: its clients get null transports.
#include <memory>

#include "engine/core/Subsystem.h"
#include "engine/net/NetTransport.h"

namespace engine {
class Engine;
}

namespace engine::net {

class NetworkBackend : public Subsystem {
public:
    virtual std::unique_ptr<NetTransport> CreateTransport(int peerTimeoutMs) = 0;

    // A transport from the engine's backend, or a null one when it has none.
    static std::unique_ptr<NetTransport> CreateTransportFor(Engine& engine, int peerTimeoutMs);
};

class EnetNetworkBackend final : public NetworkBackend {
public:
    std::unique_ptr<NetTransport> CreateTransport(int peerTimeoutMs) override
    {
        return NetTransport::CreateEnet(peerTimeoutMs, _traffic);
    }
    // Everything this client's room and chat connections sent and received so far.
    const NetTraffic& Traffic() const { return *_traffic; }

private:
    std::shared_ptr<NetTraffic> _traffic = std::make_shared<NetTraffic>();
};

class NullNetworkBackend final : public NetworkBackend {
public:
    std::unique_ptr<NetTransport> CreateTransport(int) override { return NetTransport::CreateNull(); }
};

}  // namespace engine::net
