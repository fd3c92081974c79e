#pragma once
// What an honest client saw: how many of its operations succeeded and how long they took.
#include <mutex>
#include <string>
#include <vector>

namespace flood {

class LatencyStats {
public:
    // Thread-safe.
    void Add(bool ok, double seconds);
    // "NAME: 398/400 ok (99.5 %), p50 2.1 ms, p99 8.3 ms, max 40.2 ms"; latencies of every
    // attempt, failed ones included (a time-out counts at its full wait).
    std::string Summary(const std::string& name) const;
    size_t Count() const;

private:
    mutable std::mutex _mutex;
    std::vector<double> _seconds;
    size_t _ok = 0;
};

}  // namespace flood
