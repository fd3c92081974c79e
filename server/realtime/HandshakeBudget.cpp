#include "server/realtime/HandshakeBudget.h"

namespace server {

namespace {
// Spoofed sources could grow the table without end: past this many it starts again.
constexpr size_t kMaxAddresses = 100000;
}  // namespace

bool HandshakeBudget::Take(uint32_t address, double now)
{
    if (_rate <= 0) return true;
    if (now >= _nextForget || _buckets.size() >= kMaxAddresses) {
        // Addresses quiet for long enough would have a full bucket anyway.
        _buckets.clear();
        _nextForget = now + _burst / _rate;
    }
    auto [it, added] = _buckets.try_emplace(address, _rate, _burst, now);
    return it->second.Take(now);
}

}  // namespace server
