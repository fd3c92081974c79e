#pragma once
// What one client address may ask of the costly parts of the web API: password checks (each
// one is an Argon2id hash) and new accounts. A token bucket per address and kind; a request
// past it is refused at once instead of waiting in the hashing queue, so one address gets
// its share and the others keep logging in.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/realtime/TokenBucket.h"

namespace server::webapi {

class AddressLimits {
public:
    // 0 turns a limit off.
    AddressLimits(double passwordChecksPerMinute, double accountsPerHour);

    // Each takes one token of that address's bucket if there is one; `now` in seconds.
    bool TakePasswordCheck(const std::string& address, double now);
    bool TakeNewAccount(const std::string& address, double now);

    size_t AddressesKept() const;

private:
    struct Buckets {
        TokenBucket passwordChecks;
        TokenBucket accounts;
        double lastUse = 0;
    };
    Buckets& Of(const std::string& address, double now);
    void Prune(double now);

    const double _passwordRate;  // tokens a second
    const double _passwordBurst;
    const double _accountRate;
    const double _accountBurst;
    mutable std::mutex _mutex;
    std::unordered_map<std::string, Buckets> _byAddress;
    double _lastPrune = 0;
};

}  // namespace server::webapi
