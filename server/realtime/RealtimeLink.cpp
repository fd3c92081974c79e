#include "server/realtime/RealtimeLink.h"

namespace server {

namespace {
constexpr int64_t kForgetEverySeconds = 60;
}

RealtimeLink::RealtimeLink(const common::Settings& settings, std::string service, EnetServerHost& net)
    : _link(settings, std::move(service), [&net] { net.Wake(); })
{
}

bool RealtimeLink::Hold(PeerId peer, const uint8_t* data, size_t size, AccountSessions& accounts)
{
    if (_link.Settled()) {
        TakeRevocations(accounts);
        return false;
    }
    _held.emplace_back(peer, std::vector<uint8_t>(data, data + size));
    return true;
}

void RealtimeLink::TakeRevocations(AccountSessions& accounts)
{
    for (const auto& r : _link.TakeRevocations()) {
        if (auto peer = accounts.Revoke(r.loginId, r.upTo)) _voided.push_back(*peer);
        _revokedAccounts.push_back(r.loginId);
    }
}

RealtimeLink::Due RealtimeLink::Tick(AccountSessions& accounts)
{
    Due due;
    TakeRevocations(accounts);
    due.revoked = std::exchange(_voided, {});
    due.revokedAccounts = std::exchange(_revokedAccounts, {});
    if (!_held.empty() && _link.Settled()) due.hellos = std::exchange(_held, {});
    const int64_t now = EnetServerHost::UnixSeconds();
    if (now >= _nextForget) {
        accounts.ForgetRevocationsBefore(now);
        _nextForget = now + kForgetEverySeconds;
    }
    return due;
}

}  // namespace server
