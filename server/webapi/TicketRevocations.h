#pragma once
// Which real-time tickets are void, as the web API tells the services: every ticket of an
// account issued at or before one of its revocations (a ban, a logout, an expired session).
// A ticket names its expiry, not its issue, so a revocation at T voids the account's tickets
// that expire by T + ticket_lifetime, and a ticket issued after it expires later than that.
#include <cstdint>
#include <mutex>
#include <string>

#include "common/ServiceLink.h"
#include "server/webapi/store/Store.h"

namespace server::webapi {

class TicketRevocations {
public:
    TicketRevocations(Store& store, int64_t ticketLifetime, int64_t sessionTimeout);

    // When a ticket issued now for the account expires: its lifetime from now, and always
    // after the tickets its latest revocation voided.
    int64_t TicketExpiry(const std::string& loginId, int64_t now);
    // Revokes the tickets of sessions that went quiet past the time-out (at most once a
    // second), as of the moment each expired.
    void RevokeExpiredSessions(int64_t now);
    // The revocations after `since` that still void a living ticket, for a service.
    common::link::SyncReply Since(int64_t since, int64_t now);

private:
    Store& _store;
    const int64_t _lifetime, _sessionTimeout;
    std::mutex _sweepMutex;
    int64_t _lastSweep = 0;
};

}  // namespace server::webapi
