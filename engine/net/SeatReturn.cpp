#include "engine/net/SeatReturn.h"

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
    _retries.Stop();
}

}  // namespace engine::net
