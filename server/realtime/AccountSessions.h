#pragma once
// The one live session of each account on a real-time service: a second hello with the
// same login ID replaces the first.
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
        if (it == _holders.end() || it->second == peer) return std::nullopt;
        return it->second;
    }
    void Hold(const std::string& account, PeerId peer) { _holders[account] = peer; }
    // When the peer's session ends; a newer holder keeps the account.
    void Release(const std::string& account, PeerId peer)
    {
        auto it = _holders.find(account);
        if (it != _holders.end() && it->second == peer) _holders.erase(it);
    }

private:
    std::unordered_map<std::string, PeerId> _holders;
};

}  // namespace server
