#include "server/realtime/HandshakeBudget.h"

namespace server {

namespace {
// Spoofed sources could grow the table without end: past this many it starts again.
constexpr size_t kMaxAddresses = 100000;
}  // namespace

bool HandshakeBudget::Take(uint32_t address, double now)
{
    if (_rate <= 0) return true;
    const double refill = _burst / _rate;  // an address quiet this long has its whole burst again
    if (_buckets.size() >= kMaxAddresses) _buckets.clear();
    if (now >= _nextForget) {
        for (auto it = _buckets.begin(); it != _buckets.end();)
            it = now - it->second.last >= refill ? _buckets.erase(it) : std::next(it);
        _nextForget = now + refill;
    }
    auto [it, added] = _buckets.try_emplace(address, Entry{TokenBucket(_rate, _burst, now), now});
    it->second.last = now;
    return it->second.bucket.Take(now);
}

}  // namespace server
