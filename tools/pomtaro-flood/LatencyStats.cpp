#include "tools/pomtaro-flood/LatencyStats.h"

#include <algorithm>
#include <cstdio>

namespace flood {

void LatencyStats::Add(bool ok, double seconds)
{
    std::lock_guard lock(_mutex);
    _seconds.push_back(seconds);
    if (ok) ++_ok;
}

size_t LatencyStats::Count() const
{
    std::lock_guard lock(_mutex);
    return _seconds.size();
}

std::string LatencyStats::Summary(const std::string& name) const
{
    std::vector<double> s;
    size_t ok = 0;
    {
        std::lock_guard lock(_mutex);
        s = _seconds;
        ok = _ok;
    }
    char line[256];
    if (s.empty()) {
        std::snprintf(line, sizeof line, "%s: no attempts", name.c_str());
        return line;
    }
    std::sort(s.begin(), s.end());
    auto at = [&](double q) { return s[std::min(s.size() - 1, static_cast<size_t>(q * static_cast<double>(s.size())))]; };
    std::snprintf(line, sizeof line, "%s: %zu/%zu ok (%.1f %%), p50 %.1f ms, p99 %.1f ms, max %.1f ms", name.c_str(), ok,
                  s.size(), 100.0 * static_cast<double>(ok) / static_cast<double>(s.size()), at(0.50) * 1e3,
                  at(0.99) * 1e3, s.back() * 1e3);
    return line;
}

}  // namespace flood
