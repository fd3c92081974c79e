#include "server/realtime/KeptSeats.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

#include "common/RoomProtocol.h"

namespace server {

std::string KeptSeats::Issue(PeerId peer, const std::string& account, const std::string& roomKey)
{
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to start");
    Forget(peer);
    unsigned char bytes[common::room::kSeatTokenBytes];
    randombytes_buf(bytes, sizeof bytes);
    std::string token(common::room::kSeatTokenText + 1, '\0');
    sodium_bin2hex(token.data(), token.size(), bytes, sizeof bytes);
    token.pop_back();
    _byToken[token] = {peer, account, roomKey, _node};
    _tokenOf[peer] = token;
    return token;
}

void KeptSeats::Forget(PeerId peer)
{
    _keptUntil.erase(peer);
    auto it = _tokenOf.find(peer);
    if (it == _tokenOf.end()) return;
    _byToken.erase(it->second);
    _tokenOf.erase(it);
}

void KeptSeats::Keep(PeerId peer, double now)
{
    if (_tokenOf.count(peer)) _keptUntil[peer] = now + _ttl;
}

std::optional<KeptSeats::Holder> KeptSeats::Find(const std::string& token) const
{
    auto it = _byToken.find(token);
    if (it == _byToken.end() || it->second.node != _node) return std::nullopt;
    return Holder{it->second.peer, it->second.account};
}

const std::string* KeptSeats::RoomOf(PeerId peer) const
{
    auto it = _tokenOf.find(peer);
    return it == _tokenOf.end() ? nullptr : &_byToken.at(it->second).room;
}

void KeptSeats::Move(PeerId from, PeerId to)
{
    auto it = _tokenOf.find(from);
    if (it == _tokenOf.end()) return;
    const std::string token = it->second;
    _tokenOf.erase(it);
    _keptUntil.erase(from);
    _tokenOf[to] = token;
    _byToken[token].peer = to;
}

std::vector<PeerId> KeptSeats::KeptOf(const std::string& account) const
{
    std::vector<PeerId> seats;
    for (const auto& [peer, until] : _keptUntil)
        if (_byToken.at(_tokenOf.at(peer)).account == account) seats.push_back(peer);
    return seats;
}

std::vector<PeerId> KeptSeats::Expired(double now)
{
    std::vector<PeerId> gone;
    for (const auto& [peer, until] : _keptUntil)
        if (until <= now) gone.push_back(peer);
    for (PeerId peer : gone) Forget(peer);
    return gone;
}

double KeptSeats::NextExpiry() const
{
    double next = std::numeric_limits<double>::infinity();
    for (const auto& [peer, until] : _keptUntil) next = std::min(next, until);
    return next;
}

}  // namespace server
