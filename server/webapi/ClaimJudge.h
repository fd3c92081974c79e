#pragma once
// Battle results as clients claim them, held against the kills the room service saw. With
// results vouched for, the witnessed kill moved the record by the rule, in the room's relay
// order, and the record keeps the rule's values whatever a device claims: a tolerance that
// let a claim replace them would add its slack on every kill. A device that saw two deaths
// race in the other order computed a rate a point or two apart; its claim, when within
// kSlack of what the rule gave, is honest and changes nothing. A claim that no witnessed kill
// or death answers within a few seconds, or that lies further off, changes nothing either
// and is counted against its account for operators. Waiting claims and results live in the
// store, so that a claim that reaches one node meets the kill another node was told of; the
// counts go to the store too.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/webapi/store/Store.h"

namespace server::webapi {

class ClaimJudge {
public:
    // How far a claim may lie from the rule's values and still be judged honest.
    static constexpr int kSlack = 4;

    // holdSeconds: how long a claim waits for the kill report that answers it. Times are the
    // wall clock's, which every node shares.
    ClaimJudge(Store& store, double holdSeconds);
    ~ClaimJudge();

    void Witnessed(const KillOutcome& outcome);
    void Claim(const std::string& loginId, bool win, int16_t rate, uint32_t points, int64_t unixNow);
    // Refuses claims that waited too long and saves the counts.
    void Tick();

private:
    // Judges the claims that met their results.
    void Judge(const std::vector<ClaimMatch>& matched);
    // The account's unsaved counts, raised by the claim; `battle` is where the claim was made.
    SuspectRecord& Suspect(const ClaimRecord& c, const BattleMoment& battle);
    void Flush();

    Store& _store;
    const double _hold;
    std::mutex _mutex;
    std::unordered_map<std::string, SuspectRecord> _unsaved;
};

}  // namespace server::webapi
