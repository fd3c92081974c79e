#pragma once
// A real-time service's figures (pomtaro_room_*, pomtaro_chat_*): its users, its traffic and
// the peers it refused, brought up to the host's and the service's own counts once per loop
// round, so that nothing is counted twice on the path of a relayed call.
#include <cstdint>
#include <string>
#include <vector>

#include "server/metrics/Metrics.h"
#include "server/realtime/EnetServerHost.h"

namespace server {

class RealtimeFigures {
public:
    // What the service counts itself; a level below 0 is one this service does not have.
    struct Counts {
        uint64_t relayed = 0;       // calls (texts) accepted
        uint64_t deliveries = 0;    // copies queued to receivers
        uint64_t refusedCalls = 0;  // by the table or a rate limit
        int64_t rooms = -1, lobbyMembers = -1, channels = -1;
    };
    // reasonName: the service's name of a refusal's reason code, 1 .. reasons-1.
    RealtimeFigures(const std::string& service, const char* (*reasonName)(uint32_t), uint32_t reasons);

    // From the loop's thread, once a round.
    void Sample(const EnetServerHost& net, const Counts& counts);

private:
    struct Mirror {  // a counter that follows a count kept elsewhere
        metrics::Counter* counter = nullptr;
        uint64_t seen = 0;
        void Follow(uint64_t now);
    };
    struct Level {  // a gauge made the first time the service has it
        metrics::Gauge* gauge = nullptr;
        void Set(metrics::Registry& r, const std::string& name, const char* help, int64_t v);
    };

    const std::string _prefix;
    metrics::Registry& _registry;
    metrics::Gauge& _ccu;
    Mirror _bytesIn, _bytesOut, _relayed, _deliveries, _refusedCalls, _silent, _handshakes;
    metrics::Family<metrics::Counter>& _dropped;
    const char* (*_reasonName)(uint32_t);
    std::vector<Mirror> _refusals;  // by reason code; each made when its first peer is refused
    Level _rooms, _lobbyMembers, _channels;
};

}  // namespace server
