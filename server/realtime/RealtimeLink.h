#pragma once
// A real-time service's side of the link with the web API, on its loop: hellos wait until
// the web API has answered once (so that a restarted service knows the bans before it lets
// anyone in, even while the web API is down), and revocations go into the service's accounts, naming the sessions they void.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/ServiceLink.h"
#include "common/Settings.h"
#include "server/realtime/AccountSessions.h"
#include "server/realtime/EnetServerHost.h"
#include "server/realtime/WebApiLink.h"

namespace server {

class RealtimeLink {
public:
    RealtimeLink(const common::Settings& settings, std::string service, EnetServerHost& net);
    void Start(const std::string& outbox = {}) { _link.Start(outbox); }
    void Stop() { _link.Stop(); }

    // True when the hello must wait: it is kept and comes back from Tick. Otherwise every
    // revocation known so far is in `accounts` before the hello is read.
    bool Hold(PeerId peer, const uint8_t* data, size_t size, AccountSessions& accounts);
    void Report(common::link::WitnessedKill kill) { _link.Report(std::move(kill)); }
    void Tell(common::link::NodeReport node) { _link.Tell(std::move(node)); }
    void Report(common::link::BattleNote battle) { _link.Report(std::move(battle)); }

    struct Due {
        std::vector<std::pair<PeerId, std::vector<uint8_t>>> hellos;  // may go on now
        std::vector<PeerId> revoked;                                   // their tickets are void
        std::vector<std::string> revokedAccounts;                      // every account a revocation named
    };
    Due Tick(AccountSessions& accounts);

private:
    void TakeRevocations(AccountSessions& accounts);

    WebApiLink _link;
    std::vector<PeerId> _voided;
    std::vector<std::string> _revokedAccounts;
    std::vector<std::pair<PeerId, std::vector<uint8_t>>> _held;
    int64_t _nextForget = 0;
};

}  // namespace server
