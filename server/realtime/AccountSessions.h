#pragma once
// The one live session of each account on a real-time service (a second hello with the same
// login ID replaces the first), and the tickets the web API revoked: every ticket of an
// account that expires no later than its revocation's bound.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/realtime/EnetServerHost.h"

namespace server {

class AccountSessions {
public:
    // The peer that holds the account now, if it is not `peer`.
    std::optional<PeerId> HolderOtherThan(const std::string& account, PeerId peer) const
    {
        auto it = _holders.find(account);
        if (it == _holders.end() || it->second.peer == peer) return std::nullopt;
        return it->second.peer;
    }
    void Hold(const std::string& account, PeerId peer, int64_t ticketExpiry) { _holders[account] = {peer, ticketExpiry}; }
    // When the peer's session ends; a newer holder keeps the account.
    void Release(const std::string& account, PeerId peer)
    {
        auto it = _holders.find(account);
        if (it != _holders.end() && it->second.peer == peer) _holders.erase(it);
    }

    bool Revoked(const std::string& account, int64_t ticketExpiry) const
    {
        auto it = _revokedUpTo.find(account);
        return it != _revokedUpTo.end() && ticketExpiry <= it->second;
    }
    // Records the revocation; the peer whose ticket it voids, if one holds the account.
    std::optional<PeerId> Revoke(const std::string& account, int64_t upTo)
    {
        int64_t& bound = _revokedUpTo[account];
        if (upTo > bound) bound = upTo;
        auto it = _holders.find(account);
        if (it == _holders.end() || it->second.ticketExpiry > upTo) return std::nullopt;
        return it->second.peer;
    }
    // Bounds already past void only tickets that have expired anyway.
    void ForgetRevocationsBefore(int64_t now)
    {
        for (auto it = _revokedUpTo.begin(); it != _revokedUpTo.end();)
            it = it->second < now ? _revokedUpTo.erase(it) : std::next(it);
    }

private:
    struct Holder {
        PeerId peer = 0;
        int64_t ticketExpiry = 0;
    };
    std::unordered_map<std::string, Holder> _holders;
    std::unordered_map<std::string, int64_t> _revokedUpTo;
};

}  // namespace server
