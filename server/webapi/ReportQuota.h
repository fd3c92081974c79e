#pragma once
// How many player reports, and how many bytes of them, one account and one client address
// may store an hour: a report past either share is refused, so that no session can fill the
// disk. Each key's hour starts with its first report; a key whose hour is over starts afresh.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server::webapi {

class ReportQuota {
public:
    static constexpr int64_t kHourSeconds = 3600;

    // 0 turns a bound off.
    ReportQuota(int64_t reportsPerHour, int64_t bytesPerHour);

    enum class Verdict { Taken, Refused, FirstRefused };  // FirstRefused: the key's first this hour
    // Counts the report against both keys when both have room for it; refused, counting
    // nothing, when either is past its share. `now` in unix seconds.
    Verdict Take(const std::string& loginId, const std::string& address, size_t bytes, int64_t now);

private:
    struct Hour {
        int64_t start = 0;
        int64_t reports = 0, bytes = 0;
        bool refused = false;
    };
    Hour& Of(const std::string& key, int64_t now);
    bool Fits(const Hour& h, size_t bytes) const;
    void Prune(int64_t now);

    const int64_t _reports, _bytes;
    std::mutex _mutex;
    std::unordered_map<std::string, Hour> _hours;  // by "a:" + login ID and "i:" + address
    int64_t _lastPrune = 0;
};

}  // namespace server::webapi
