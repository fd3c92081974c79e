// The room service's side of a dropped connection: the member stays in its room, away, for
// the seat's window; a new connection that shows the seat's token with a valid ticket of the
// same account takes the seat back, with its number, properties and life, and is sent what
// it missed. Past the window, or given up, the member leaves as usual.
#include "common/Log.h"
#include "server/realtime/RoomService.h"

namespace server {

namespace room = common::room;
using room::Reason;

RoomService::Client* RoomService::PresentMember(const Room& r)
{
    for (Client* m : r.members)
        if (!m->away) return m;
    return r.members.front();  // all away: the master stays one of them
}

bool RoomService::KeepSeat(Client& c)
{
    if (!c.welcomed || !c.room || c.away || !_seats.RoomOf(c.peer)) return false;
    Room& r = *c.room;
    c.away = true;
    ++_away;
    _seats.Keep(c.peer, EnetServerHost::Now());
    _sessions.Release(c.name, c.peer);
    _batches.Drop(c.peer);
    common::Log::Info("room: " + c.name + "'s connection dropped; seat " + std::to_string(c.number) + " in " + r.name +
                      " kept for " + std::to_string(static_cast<int>(_seats.Ttl())) + " s");
    for (Client* m : r.members) _batches.Flush(m->peer);
    SendToRoom(r, room::Encode(room::PlayerAway{c.number, true}), &c);
    // Items and boxes go on: the master role passes at once, and does not come back.
    if (r.master == c.number && PresentMember(r) != &c) {
        r.master = PresentMember(r)->number;
        const auto changed = room::Encode(room::MasterChanged{r.master});
        SendToRoom(r, changed);
        _recorder.Add(r.battle, EnetServerHost::Now(), changed);
    }
    return true;
}

void RoomService::GiveUpKeptSeats(const std::string& account)
{
    for (PeerId peer : _seats.KeptOf(account))
        if (auto it = _clients.find(peer); it != _clients.end())
            RemoveFromRoom(*it->second, common::recording::LeaveReason::Disconnected);
}

void RoomService::GiveUpRevokedSeats(const std::string& account)
{
    for (PeerId peer : _seats.KeptOf(account)) {
        auto it = _clients.find(peer);
        if (it == _clients.end() || !_sessions.Revoked(account, it->second->ticketExpiry)) continue;
        common::Log::Info("room: " + account + "'s ticket was revoked while away; seat given up");
        RemoveFromRoom(*it->second, common::recording::LeaveReason::Dropped);
    }
}

void RoomService::ExpireSeats(double now)
{
    for (PeerId peer : _seats.Expired(now)) {
        auto it = _clients.find(peer);
        if (it == _clients.end()) continue;
        common::Log::Info("room: " + it->second->name + " did not come back in time; seat given up");
        RemoveFromRoom(*it->second, common::recording::LeaveReason::Disconnected);
    }
    for (PeerId peer : _vacated) _clients.erase(peer);
    _vacated.clear();
}

void RoomService::HandleResume(Client& c, const uint8_t* data, size_t size)
{
    if (_sessions.Hold(c.peer, data, size)) return;  // until the service knows the bans
    auto resume = room::Decode<room::Resume>(data, size);
    // A token that names no seat is refused before its ticket can end any session.
    const auto seat = resume ? _seats.Find(resume->token) : std::nullopt;
    if (resume && !seat) {
        common::Log::Warning("room: a token of no seat was shown; refused");
        return _net.Refuse(c.peer, RefusalFor(Reason::SeatGone));
    }
    std::optional<TicketedSessions::Claim> claim;
    if (resume && !resume->version.empty()) claim = TicketedSessions::Claim{resume->appId, resume->ticket, std::nullopt};
    auto ticket = _sessions.Admit(c.peer, claim, [&](PeerId older) {
        // The seat's own connection, which the service has not yet seen drop, makes way below.
        if (older != seat->peer) Replace(older);
    });
    if (!ticket) return;
    auto it = _clients.find(seat->peer);
    if (ticket->loginId != seat->account || it == _clients.end() || !it->second->room ||
        it->second->version != resume->version || *_seats.RoomOf(seat->peer) != it->second->room->key) {
        common::Log::Warning("room: " + ticket->loginId + " showed the token of a seat not its own; refused");
        return Refuse(c, Reason::SeatGone);
    }
    auto missed = it->second->toMember.After(resume->received);
    if (!missed) {
        common::Log::Warning("room: " + ticket->loginId + " missed more than its seat kept; seat given up");
        if (it->second->away) RemoveFromRoom(*it->second, common::recording::LeaveReason::Disconnected);
        return Refuse(c, Reason::SeatGone);
    }

    // The seat's entry moves to the new connection; the old one, if the service still holds
    // it, ends without a word (nobody is listening there).
    std::unique_ptr<Client> moved = std::move(it->second);
    _clients.erase(it);
    const PeerId old = moved->peer, peer = c.peer;
    const bool wasAway = moved->away;
    if (!wasAway) {
        _batches.Drop(old);
        _net.Refuse(old, RefusalFor(Reason::Replaced));
    }
    _seats.Move(old, peer);
    moved->peer = peer;
    moved->away = false;
    moved->welcomed = true;
    moved->gameMaster = ticket->gameMaster;
    moved->ticketExpiry = ticket->expiresAt;
    Client& s = *moved;
    _clients[peer] = std::move(moved);  // the new connection's own entry (c) goes
    if (wasAway) --_away;
    _net.Send(peer, room::Encode(room::Resumed{s.fromMember}));
    for (const auto& message : *missed) _net.Send(peer, message);
    if (wasAway) SendToRoom(*s.room, room::Encode(room::PlayerAway{s.number, false}), &s);
    common::Log::Info("room: " + s.name + " came back into seat " + std::to_string(s.number) + " in " + s.room->name +
                      " (" + std::to_string(missed->size()) + " messages sent again)");
}

}  // namespace server
