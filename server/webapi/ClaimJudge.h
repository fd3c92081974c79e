#pragma once
// Battle results as clients claim them, held against the kills the room service saw. With
// results vouched for, the witnessed kill moved the record by the rule, in the room's relay
// order, and the record keeps the rule's values whatever a device claims: a tolerance that
// let a claim replace them would add its slack on every kill. A device that saw two deaths
// race in the other order computed a rate a point or two apart; its claim, when within
// kSlack of what the rule gave, is honest and changes nothing. A claim that no witnessed kill
// or death answers within a few seconds, or that lies further off, changes nothing either
// and is counted against its account for operators. Claims and outcomes live in this node's
// memory; the counts go to the store.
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
    // How far a claim may lie from the rule's values and still be judged honest.
    static constexpr int kSlack = 4;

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
