#include "engine/net/SeatReturn.h"

#include <algorithm>

namespace engine::net {

void SeatReturn::Issued(std::string token, double keepSeconds)
{
    _token = std::move(token);
    _keepSeconds = keepSeconds;
    _sent.Keep(true);
}

void SeatReturn::Forget()
{
    _token.clear();
    _keepSeconds = 0;
    _sent.Keep(false);
    _trying = false;
}

void SeatReturn::Dropped(double now)
{
    _trying = true;
    _tryRunning = false;
    _droppedAt = now;
    _delay = kFirstDelay;
    _nextTry = now + _delay;
    _tries = 0;
}

bool SeatReturn::TryDue(double now)
{
    if (!_trying || _tryRunning || now < _nextTry) return false;
    _tryRunning = true;
    ++_tries;
    return true;
}

void SeatReturn::TryFailed(double now)
{
    _tryRunning = false;
    _delay = std::min(_delay * 2, kLongestDelay);
    _nextTry = now + _delay;
}

}  // namespace engine::net
