#pragma once
// Who is on a real-time service, written once for room and chat: a hello shows a ticket the
// web API signed; it waits while the service does not yet know the bans; a revoked ticket
// is refused; the account's older session makes way for the newer; then the host admits
// the peer (or refuses it as full). Revocations that arrive later name the sessions to end.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/ServiceLink.h"
#include "common/Settings.h"
#include "common/Ticket.h"
#include "server/metrics/Metrics.h"
#include "server/realtime/AccountSessions.h"
#include "server/realtime/EnetServerHost.h"
#include "server/realtime/FleetSessions.h"
#include "server/realtime/RealtimeLink.h"

namespace server {

class TicketedSessions {
public:
    // What the peer is told when its hello is refused, in the service's own words.
    struct Refusals {
        EnetServerHost::Refusal badRequest, wrongApplication, badTicket, wrongUser;
    };
    // What a hello claims. userId, when the protocol carries one, must be the ticket's.
    struct Claim {
        std::string appId, ticket;
        std::optional<std::string> userId;
    };

    TicketedSessions(const common::Settings& settings, std::string service, std::string appId, EnetServerHost& net,
                     Refusals refusals);
    // outbox: where witnessed kills wait for the web API (WebApiLink::Start).
    void Start(const std::string& outbox = {}) { _link.Start(outbox); }
    void Stop() { _link.Stop(); }
    // One session per account across every node of the service that shares this Redis,
    // not only on this node. Before Start.
    void JoinFleet(RedisClient& redis, const std::string& node) { _fleet = std::make_unique<FleetSessions>(redis, _service, node); }

    // True when the hello must wait until the service knows the bans; it comes back from Tick.
    bool Hold(PeerId peer, const uint8_t* data, size_t size) { return _link.Hold(peer, data, size, _accounts); }
    // The ticket of an admitted peer. Otherwise the peer has been refused: a malformed hello
    // (no claim), another application, a bad or revoked ticket, another user, or a full
    // service. `replace` ends the account's older session first, so that its seat is free.
    std::optional<common::Ticket> Admit(PeerId peer, const std::optional<Claim>& claim,
                                        const std::function<void(PeerId older)>& replace);
    // When an admitted peer's session ends.
    void Release(const std::string& account, PeerId peer)
    {
        _accounts.Release(account, peer);
        if (_fleet) _fleet->Release(account, peer);
    }
    // Whether a ticket of the account that expires then is void now.
    bool Revoked(const std::string& account, int64_t ticketExpiry) const { return _accounts.Revoked(account, ticketExpiry); }
    // Sessions a newer session of their account on another node has replaced: the service
    // ends each as it ends the older one of a second hello here.
    std::vector<PeerId> ReplacedElsewhere() { return _fleet ? _fleet->TakeReplaced() : std::vector<PeerId>{}; }

    void Report(common::link::WitnessedKill kill) { _link.Report(std::move(kill)); }
    // The node's figures for the operators, on the link's next question.
    void Tell(common::link::NodeReport node) { _link.Tell(std::move(node)); }
    void Report(common::link::BattleNote battle) { _link.Report(std::move(battle)); }
    // Held hellos that may go on now, and sessions whose tickets were revoked.
    RealtimeLink::Due Tick();

private:
    EnetServerHost& _net;
    const std::string _service, _appId, _ticketSecret;
    const Refusals _refusals;
    metrics::Counter& _revocationsApplied;
    RealtimeLink _link;
    AccountSessions _accounts;
    std::unique_ptr<FleetSessions> _fleet;
};

}  // namespace server
