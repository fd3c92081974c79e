#pragma once
// Failed logins per login ID: after too many within the window, further attempts are
// refused unchecked until the window has passed.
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

    bool Blocked(const std::string& loginId, int64_t now);
    void Failed(const std::string& loginId, int64_t now);

private:
    std::mutex _mutex;
    std::unordered_map<std::string, std::vector<int64_t>> _failures;  // times within the window
    int64_t _lastPrune = 0;
};

}  // namespace server::webapi
