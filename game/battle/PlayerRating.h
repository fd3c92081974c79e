#pragma once
// A tank's record and rating: its kills since it last spawned, the rate it reports, and its
// owner's record (rate, points, wins, losses) as kills and deaths move them by the rating
// rule. Plain values with no scene behind them; the Player holds one and shows what it says.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "game/foundation/SecureValues.h"
#include "game/web/UserData.h"

namespace game {

class PlayerRating {
public:
    const std::shared_ptr<UserData>& Record() const { return _userData; }
    // The local tank's record is the logged-in user's own, shared with the record holder.
    void UseRecord(std::shared_ptr<UserData> record) { _userData = std::move(record); }

    // The rate this tank reports (masked in memory like the other live counters).
    int16_t SentRate() const { return static_cast<int16_t>(_sentRate->Value()); }
    void SetSentRate(int16_t rate) { _sentRate->SetValue(rate); }

    int KillCount() const { return _killCount; }
    void SetKillCount(int count) { _killCount = count; }

    // The owner's record as the registry knows it when the tank is made.
    void SetRecord(const std::string& nickname, const std::string& loginID, int16_t rate, uint32_t wincount,
                   uint32_t losecount);

    // This tank killed one: a kill more, and a win more on the record.
    void AddKill();
    // This tank died: a loss more on the record.
    void AddDeath();
    // The rating rule after this tank killed one of otherRate: the sent rate and the record's
    // rate go up by the step, the points by the step and 10.
    void WinAgainst(int16_t otherRate);
    // After this tank died to one of killerRate: both rates go down by the step, the points up by 5.
    void LoseTo(int16_t killerRate);

private:
    std::shared_ptr<UserData> _userData = std::make_shared<UserData>();
    std::unique_ptr<ISecureValue<int32_t>> _sentRate = SecureValues::Int(0);
    int _killCount = 0;
};

}  // namespace game
