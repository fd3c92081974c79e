#include "server/webapi/ReportQuota.h"

namespace server::webapi {

ReportQuota::ReportQuota(int64_t reportsPerHour, int64_t bytesPerHour) : _reports(reportsPerHour), _bytes(bytesPerHour) {}

ReportQuota::Hour& ReportQuota::Of(const std::string& key, int64_t now)
{
    Hour& h = _hours[key];
    if (now - h.start >= kHourSeconds) h = Hour{now, 0, 0};
    return h;
}

bool ReportQuota::Fits(const Hour& h, size_t bytes) const
{
    if (_reports > 0 && h.reports + 1 > _reports) return false;
    return _bytes <= 0 || h.bytes + static_cast<int64_t>(bytes) <= _bytes;
}

void ReportQuota::Prune(int64_t now)
{
    if (now - _lastPrune < 60) return;
    _lastPrune = now;
    std::erase_if(_hours, [&](const auto& entry) { return now - entry.second.start >= kHourSeconds; });
}

ReportQuota::Verdict ReportQuota::Take(const std::string& loginId, const std::string& address, size_t bytes, int64_t now)
{
    if (_reports <= 0 && _bytes <= 0) return Verdict::Taken;
    std::lock_guard lock(_mutex);
    Prune(now);
    Hour& account = Of("a:" + loginId, now);
    Hour& from = Of("i:" + address, now);
    if (!Fits(account, bytes) || !Fits(from, bytes)) {
        const bool first = !account.refused && !from.refused;
        account.refused = from.refused = true;
        return first ? Verdict::FirstRefused : Verdict::Refused;
    }
    for (Hour* h : {&account, &from}) {
        ++h->reports;
        h->bytes += static_cast<int64_t>(bytes);
    }
    return Verdict::Taken;
}

}  // namespace server::webapi
