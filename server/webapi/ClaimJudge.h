#pragma once
// Battle results as clients claim them, held against the kills the room service saw. With
// results vouched for, a claim never changes a record (the witnessed kill did that); a
// claim that no witnessed kill or death answers within a few seconds, or that claims other
// values than the rule gave, is counted against its account for operators. Claims and
// outcomes live in this node's memory; the counts go to the store.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/webapi/Store.h"

namespace server::webapi {

class ClaimJudge {
public:
    // holdSeconds: how long a claim waits for the kill report that answers it.
    ClaimJudge(Store& store, double holdSeconds);
    ~ClaimJudge();

    void Witnessed(const KillOutcome& outcome, double now);
    void Claim(const std::string& loginId, bool win, int16_t rate, uint32_t points, double now, int64_t unixNow);
    // Refuses claims that waited too long and saves the counts.
    void Tick(double now);

private:
    struct Result {
        int16_t rate = 0;
        uint32_t points = 0;
        double at = 0;
    };
    struct Claimed {
        bool win = false;
        int16_t rate = 0;
        uint32_t points = 0;
        double at = 0;
        int64_t unixAt = 0;
    };
    struct Account {
        std::deque<Result> wins, losses;  // witnessed, not yet claimed
        std::deque<Claimed> pending;
    };

    // Pairs the account's pending claims with its witnessed results, oldest first.
    void Match(const std::string& loginId, Account& a);
    SuspectRecord& Suspect(const std::string& loginId, const Claimed& c);
    void Flush();

    Store& _store;
    const double _hold;
    std::mutex _mutex;
    std::unordered_map<std::string, Account> _accounts;
    std::unordered_map<std::string, SuspectRecord> _unsaved;
};

}  // namespace server::webapi
