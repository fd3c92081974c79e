#include "server/webapi/AddressLimits.h"

#include <algorithm>

namespace server::webapi {

namespace {
// An address unseen for this long starts afresh (its account bucket has refilled by then).
constexpr double kForgetSeconds = 3600;
// Past this many addresses, those quiet for a minute are forgotten early, so that a flood
// from many addresses cannot grow the table without end.
constexpr size_t kManyAddresses = 65536;
constexpr double kQuietSeconds = 60;
}  // namespace

AddressLimits::AddressLimits(double passwordChecksPerMinute, double accountsPerHour)
    : _passwordRate(passwordChecksPerMinute / 60.0),
      _passwordBurst(std::max(1.0, passwordChecksPerMinute / 6.0)),
      _accountRate(accountsPerHour / 3600.0),
      _accountBurst(std::max(1.0, accountsPerHour))
{
}

AddressLimits::Buckets& AddressLimits::Of(const std::string& address, double now)
{
    Prune(now);
    auto [it, fresh] = _byAddress.try_emplace(address);
    if (fresh) {
        it->second.passwordChecks = TokenBucket(_passwordRate, _passwordBurst, now);
        it->second.accounts = TokenBucket(_accountRate, _accountBurst, now);
    }
    it->second.lastUse = now;
    return it->second;
}

void AddressLimits::Prune(double now)
{
    const bool crowded = _byAddress.size() >= kManyAddresses;
    if (!crowded && now - _lastPrune < kQuietSeconds) return;
    _lastPrune = now;
    const double forget = crowded ? kQuietSeconds : kForgetSeconds;
    std::erase_if(_byAddress, [&](const auto& entry) { return now - entry.second.lastUse >= forget; });
}

bool AddressLimits::TakePasswordCheck(const std::string& address, double now)
{
    if (_passwordRate <= 0) return true;
    std::lock_guard lock(_mutex);
    return Of(address, now).passwordChecks.Take(now);
}

bool AddressLimits::TakeNewAccount(const std::string& address, double now)
{
    if (_accountRate <= 0) return true;
    std::lock_guard lock(_mutex);
    return Of(address, now).accounts.Take(now);
}

size_t AddressLimits::AddressesKept() const
{
    std::lock_guard lock(_mutex);
    return _byAddress.size();
}

}  // namespace server::webapi
