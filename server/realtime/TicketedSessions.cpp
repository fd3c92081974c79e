#include "server/realtime/TicketedSessions.h"

namespace server {

TicketedSessions::TicketedSessions(const common::Settings& settings, std::string service, std::string appId,
                                   EnetServerHost& net, Refusals refusals)
    : _net(net),
      _service(service),
      _appId(std::move(appId)),
      _ticketSecret(settings.Get(common::setting::ticket_secret)),
      _refusals(std::move(refusals)),
      _revocationsApplied(metrics::Registry::Of(service)
                              .Counters("pomtaro_" + service + "_revocations_applied_total",
                                        "sessions ended because the web API revoked their tickets")
                              .With()),
      _link(settings, std::move(service), net)
{
}

RealtimeLink::Due TicketedSessions::Tick()
{
    RealtimeLink::Due due = _link.Tick(_accounts);
    _revocationsApplied.Inc(due.revoked.size());
    return due;
}

std::optional<common::Ticket> TicketedSessions::Admit(PeerId peer, const std::optional<Claim>& claim,
                                                      const std::function<void(PeerId older)>& replace)
{
    auto refuse = [&](const EnetServerHost::Refusal& why) -> std::optional<common::Ticket> {
        _net.Refuse(peer, why);
        return std::nullopt;
    };
    if (!claim) return refuse(_refusals.badRequest);
    if (claim->appId != _appId) return refuse(_refusals.wrongApplication);
    auto ticket = common::VerifyTicket(claim->ticket, _ticketSecret, EnetServerHost::UnixSeconds());
    if (!ticket || _accounts.Revoked(ticket->loginId, ticket->expiresAt)) return refuse(_refusals.badTicket);
    if (claim->userId && *claim->userId != ticket->loginId) return refuse(_refusals.wrongUser);
    // One live session per account: the newer replaces the older, whose seat it takes.
    if (auto older = _accounts.HolderOtherThan(ticket->loginId, peer)) replace(*older);
    if (!_net.Admit(peer)) return std::nullopt;  // refused: the service is full
    _accounts.Hold(ticket->loginId, peer, ticket->expiresAt);
    if (_fleet) _fleet->Claim(ticket->loginId, peer);
    return ticket;
}

}  // namespace server
