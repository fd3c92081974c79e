#pragma once
// The seats of room members, as a reconnection finds them: each member that enters a room is
// handed a random token bound to its account, that room and this node; when its connection
// drops, its seat waits for it for a window, and a new connection that shows the token (with
// a valid ticket of the same account) takes the seat back. Past the window the seat is given up.
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/realtime/EnetServerHost.h"

namespace server {

class KeptSeats {
public:
    // node: how this node names itself (tokens of other nodes find nothing here).
    KeptSeats(double ttlSeconds, std::string node) : _ttl(ttlSeconds), _node(std::move(node)) {}
    bool Enabled() const { return _ttl > 0; }
    double Ttl() const { return _ttl; }

    // A fresh token for the member on `peer` that entered room `roomKey`.
    std::string Issue(PeerId peer, const std::string& account, const std::string& roomKey);
    // The member's seat is vacated for good (it left, was kicked or refused, or the window passed).
    void Forget(PeerId peer);
    // The member's connection dropped: the seat waits until now + ttl.
    void Keep(PeerId peer, double now);
    bool IsKept(PeerId peer) const { return _keptUntil.count(peer) != 0; }
    // Whose seat a token of this node names.
    struct Holder {
        PeerId peer = 0;
        std::string account;
    };
    std::optional<Holder> Find(const std::string& token) const;
    const std::string* RoomOf(PeerId peer) const;
    // The seat of `from` is `to`'s now, with the same token; it is no longer waiting.
    void Move(PeerId from, PeerId to);
    // The kept seats of an account (a fresh login gives them up).
    std::vector<PeerId> KeptOf(const std::string& account) const;
    // Kept seats whose window has passed (forgotten here).
    std::vector<PeerId> Expired(double now);
    double NextExpiry() const;

private:
    struct Seat {
        PeerId peer = 0;
        std::string account, room, node;
    };
    const double _ttl;
    const std::string _node;
    std::unordered_map<std::string, Seat> _byToken;
    std::unordered_map<PeerId, std::string> _tokenOf;
    std::map<PeerId, double> _keptUntil;
};

}  // namespace server
