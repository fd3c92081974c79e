#include "server/webapi/LoginThrottle.h"

#include <algorithm>

namespace server::webapi {

std::string LoginThrottle::Key(const std::string& loginId, const std::string& address)
{
    return loginId + '\n' + address;  // neither holds a line break
}

bool LoginThrottle::Blocked(const std::string& loginId, const std::string& address, int64_t now)
{
    std::lock_guard lock(_mutex);
    auto it = _failures.find(Key(loginId, address));
    if (it == _failures.end()) return false;
    auto& times = it->second;
    times.erase(std::remove_if(times.begin(), times.end(), [&](int64_t t) { return now - t >= kWindowSeconds; }),
                times.end());
    if (times.empty()) {
        _failures.erase(it);
        return false;
    }
    return static_cast<int>(times.size()) >= kMaxFailures;
}

void LoginThrottle::Failed(const std::string& loginId, const std::string& address, int64_t now)
{
    std::lock_guard lock(_mutex);
    if (now - _lastPrune >= kWindowSeconds) {
        _lastPrune = now;
        for (auto it = _failures.begin(); it != _failures.end();) {
            bool stale = it->second.empty() || now - it->second.back() >= kWindowSeconds;
            it = stale ? _failures.erase(it) : std::next(it);
        }
    }
    auto& times = _failures[Key(loginId, address)];
    times.push_back(now);
    // Only the newest failures matter.
    if (static_cast<int>(times.size()) > kMaxFailures) times.erase(times.begin());
}

}  // namespace server::webapi
