/*
 * Keeps ticket expiries and revocations in step through the store: new tickets are dated past the
 * latest revocation, quiet sessions become revocations, and Since hands the list to the services
 * in pages.
 */
#include "server/webapi/TicketRevocations.h"

#include <algorithm>

namespace server::webapi {

TicketRevocations::TicketRevocations(Store& store, int64_t ticketLifetime, int64_t sessionTimeout)
    : _store(store), _lifetime(ticketLifetime), _sessionTimeout(sessionTimeout)
{
}

int64_t TicketRevocations::TicketExpiry(const std::string& loginId, int64_t now)
{
    const int64_t revoked = _store.RevokedAt(loginId);
    // With a lifetime of 60, a revocation at 1000 voids expiries up to 1060; a ticket issued in
    // that same second gets 1061 instead of 1060.
    return std::max(now + _lifetime, revoked > 0 ? revoked + _lifetime + 1 : 0);
}

void TicketRevocations::RevokeExpiredSessions(int64_t now)
{
    {
        std::lock_guard lock(_sweepMutex);
        if (now == _lastSweep) return;  // whole seconds: at most one sweep a second
        _lastSweep = now;
    }
    // Dated at the time-out and not at the sweep, so a ticket from a later login survives.
    for (const Session& s : _store.TakeExpiredSessions(now, _sessionTimeout))
        _store.RevokeTickets(s.loginId, s.lastSeen + _sessionTimeout);
}

common::link::SyncReply TicketRevocations::Since(int64_t since, int64_t now)
{
    common::link::SyncReply reply;
    int64_t last = 0;
    // Entries older than a ticket's lifetime void only tickets that have expired anyway.
    auto rows = _store.RevocationsSince(since, now - _lifetime, static_cast<int>(common::link::kMaxRevocations), last);
    for (const auto& r : rows) reply.revoked.push_back({r.loginId, r.at + _lifetime});
    // An exactly full page also says more, and the next request resumes after its last row.
    reply.more = rows.size() >= common::link::kMaxRevocations;
    reply.next = reply.more ? rows.back().seq : last;
    return reply;
}

}  // namespace server::webapi
