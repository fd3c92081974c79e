#include "server/webapi/store/ClaimPairing.h"

namespace server::webapi {

Pairing PairClaims(const std::vector<WaitingClaim>& claims, const std::vector<WaitingResult>& results)
{
    Pairing p;
    size_t next[2] = {0, 0};  // the oldest result not yet met, of each kind
    for (const WaitingClaim& c : claims) {
        size_t& at = next[c.claim.win ? 1 : 0];
        while (at < results.size() && results[at].win != c.claim.win) ++at;
        if (at == results.size()) continue;
        const WaitingResult& r = results[at++];
        p.matches.push_back({c.claim, r.rate, r.points, r.battle});
        p.claimSeqs.push_back(c.seq);
        p.resultSeqs.push_back(r.seq);
    }
    return p;
}

}  // namespace server::webapi
