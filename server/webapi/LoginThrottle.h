#pragma once
// Failed logins per login ID and client address: after too many within the window, further
// attempts from that address are refused unchecked until the window has passed. Counted per
// address too, so that a stranger's wrong guesses never lock the owner out from elsewhere.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace server::webapi {

class LoginThrottle {
public:
    static constexpr int kMaxFailures = 10;
    static constexpr int64_t kWindowSeconds = 600;

    bool Blocked(const std::string& loginId, const std::string& address, int64_t now);
    void Failed(const std::string& loginId, const std::string& address, int64_t now);

private:
    static std::string Key(const std::string& loginId, const std::string& address);

    std::mutex _mutex;
    // times within the window, by login ID and address
    std::unordered_map<std::string, std::vector<int64_t>> _failures;
    int64_t _lastPrune = 0;
};

}  // namespace server::webapi
