#pragma once
// Unreliable call deliveries gathered per receiver and sent as one CallsDelivered packet
// each interval, instead of one packet (and one ENet command header) per call. Reliable
// deliveries do not wait here: they keep their own channel and order.
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "server/metrics/Metrics.h"
#include "server/realtime/EnetServerHost.h"

namespace server {

class DeliveryBatches {
public:
    // interval 0: every entry goes at once, in a packet of its own.
    DeliveryBatches(EnetServerHost& net, double interval);

    // An encoded CallEntry for one receiver.
    void Add(PeerId to, const std::vector<uint8_t>& entry, double now);
    // Sends what waits for one receiver now (before an event the calls came ahead of).
    void Flush(PeerId to);
    // Forgets what waits for a receiver that left its room.
    void Drop(PeerId to) { _pending.erase(to); }
    void FlushDue(double now);
    double NextFlush() const { return _due; }

private:
    void Send(PeerId to, std::vector<uint8_t>& batch);

    EnetServerHost& _net;
    const double _interval;
    metrics::Histogram& _sizes;  // bytes per batch sent
    std::unordered_map<PeerId, std::vector<uint8_t>> _pending;  // the packets being built
    double _due = std::numeric_limits<double>::infinity();
};

}  // namespace server
