#pragma once
// Unreliable call deliveries gathered per receiver into CallsDelivered packets, instead of
// one packet (and one ENet command header) per call. Reliable deliveries do not wait here:
// they keep their own channel and order.
//
// No receiver waits on a clock of its own making: one that was sent nothing for a window
// gets what it is owed when the loop comes round (a lone call goes at once); one that is
// being fed gathers for at most the window after its first waiting call, so that the
// window opens only under load and a busy receiver's calls share packets.
#include <cstdint>
#include <deque>
#include <limits>
#include <unordered_map>
#include <vector>

#include "server/metrics/Metrics.h"
#include "server/realtime/EnetServerHost.h"

namespace server {

class DeliveryBatches {
public:
    // window 0: every entry goes at once, in a packet of its own.
    DeliveryBatches(EnetServerHost& net, double window);

    // An encoded CallEntry for one receiver.
    void Add(PeerId to, const std::vector<uint8_t>& entry, double now);
    // Sends what waits for one receiver now (before an event the calls came ahead of).
    void Flush(PeerId to);
    // Forgets what waits for a receiver that left its room.
    void Drop(PeerId to) { _pending.erase(to); }
    // Sends what is due: everything owed to idle receivers, and the busy ones' whose window ended.
    void FlushDue(double now);
    double NextFlush() const;

private:
    struct Batch {
        std::vector<uint8_t> bytes;  // the packet being built
        double due = 0;              // when it goes, while it holds an entry
        double lastSent = -std::numeric_limits<double>::infinity();
    };
    struct Due {
        PeerId to;
        double at;
    };
    void Send(PeerId to, Batch& batch);
    void SendIfDue(const Due& d);

    EnetServerHost& _net;
    const double _window;
    metrics::Histogram& _sizes;  // bytes per batch sent
    std::unordered_map<PeerId, Batch> _pending;
    // Who is owed what when; busy receivers in the order their windows end (each is the
    // same length), idle ones this round. An entry whose batch went early is passed over.
    std::vector<Due> _thisRound;
    std::deque<Due> _later;
};

}  // namespace server
