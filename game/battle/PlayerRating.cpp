#include "game/battle/PlayerRating.h"

#include "common/Rating.h"

namespace game {

using common::SaturatedAdd;
using common::SaturateRate;

void PlayerRating::SetRecord(const std::string& nickname, const std::string& loginID, int16_t rate, uint32_t wincount,
                             uint32_t losecount)
{
    if (_userData) {
        _userData->player_id = loginID;
        _userData->nickname = nickname;
        _userData->rate = rate;
        _userData->wincount = wincount;
        _userData->losecount = losecount;
    }
    SetSentRate(rate);
}

void PlayerRating::AddKill()
{
    ++_killCount;
    if (_userData) _userData->wincount = SaturatedAdd(_userData->wincount, 1);
}

void PlayerRating::AddDeath()
{
    if (_userData) _userData->losecount = SaturatedAdd(_userData->losecount, 1);
}

void PlayerRating::WinAgainst(int16_t otherRate)
{
    int gain = common::RateStep(otherRate - _sentRate->Value());
    if (_userData) {
        _userData->rate = SaturateRate(int64_t(_userData->rate) + gain);
        _userData->player_point = SaturatedAdd(_userData->player_point, gain + 10);
    }
    _sentRate->SetValue(SaturateRate(int64_t(_sentRate->Value()) + gain));
}

void PlayerRating::LoseTo(int16_t killerRate)
{
    int loss = common::RateStep(_sentRate->Value() - killerRate);
    if (_userData) {
        _userData->rate = SaturateRate(int64_t(_userData->rate) - loss);
        _userData->player_point = SaturatedAdd(_userData->player_point, 5);
    }
    _sentRate->SetValue(SaturateRate(int64_t(_sentRate->Value()) - loss));
}

}  // namespace game
