#pragma once
// Where an engine's room and chat clients get their connections: ENet, or the null twin
// that refuses every connection (offline runs). An engine that was given none is not a
// client and has no network: its clients get null transports.
#include <memory>

#include "engine/core/Subsystem.h"
#include "engine/net/Transport.h"

namespace engine {
class Engine;
}

namespace engine::net {

class TransportBackend : public Subsystem {
public:
    virtual std::unique_ptr<Transport> CreateTransport(int peerTimeoutMs) = 0;

    // A transport from the engine's backend, or a null one when it has none.
    static std::unique_ptr<Transport> CreateTransportFor(Engine& engine, int peerTimeoutMs);
};

class EnetTransportBackend final : public TransportBackend {
public:
    std::unique_ptr<Transport> CreateTransport(int peerTimeoutMs) override
    {
        return Transport::CreateEnet(peerTimeoutMs, _traffic, _cut);
    }
    // Everything this client's room and chat connections sent and received so far.
    const NetTraffic& Traffic() const { return *_traffic; }
    // Cuts all of this client's connections for a while (tests, bots).
    TrafficCut& Cut() { return *_cut; }

private:
    std::shared_ptr<NetTraffic> _traffic = std::make_shared<NetTraffic>();
    std::shared_ptr<TrafficCut> _cut = std::make_shared<TrafficCut>();
};

class NullTransportBackend final : public TransportBackend {
public:
    std::unique_ptr<Transport> CreateTransport(int) override { return Transport::CreateNull(); }
};

}  // namespace engine::net
