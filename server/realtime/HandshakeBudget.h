#pragma once
// How many new connections each address may start a second, checked on the raw datagram
// before ENet spends anything on it: a connect past the budget is dropped unseen, and an
// honest client's connect is simply resent by ENet a moment later.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <unordered_map>

#include "server/realtime/TokenBucket.h"

namespace server {

class HandshakeBudget {
public:
    // perSecond 0: no budget.
    HandshakeBudget(double perSecond = 0, double burst = 0) : _rate(perSecond), _burst(burst) {}

    // False when the address has spent its budget.
    bool Take(uint32_t address, double now);

private:
    double _rate, _burst;
    struct Entry {
        TokenBucket bucket;
        double last = 0;  // the address's latest connect
    };
    std::unordered_map<uint32_t, Entry> _buckets;
    double _nextForget = 0;
};

}  // namespace server
