#pragma once
// The judge's pairing rule, the same for every store: an account's waiting claims and
// results of one kind (wins, losses) meet oldest with oldest.
#include <cstdint>
#include <vector>

#include "server/webapi/store/Store.h"

namespace server::webapi {

struct WaitingClaim {
    int64_t seq = 0;  // its place in the store, oldest first
    ClaimRecord claim;
};
struct WaitingResult {
    int64_t seq = 0;
    bool win = false;
    int16_t rate = 0;
    uint32_t points = 0;
    BattleMoment battle;
};
struct Pairing {
    std::vector<ClaimMatch> matches;                // in the claims' order
    std::vector<int64_t> claimSeqs, resultSeqs;     // the rows that leave the store
};

// Claims and results in their store order.
Pairing PairClaims(const std::vector<WaitingClaim>& claims, const std::vector<WaitingResult>& results);

}  // namespace server::webapi
