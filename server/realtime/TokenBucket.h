#pragma once
// Per-sender rate limit: `rate` tokens a second, at most `burst` saved up.
#include <algorithm>

namespace server {

class TokenBucket {
public:
    TokenBucket() = default;
    TokenBucket(double rate, double burst, double now) : _rate(rate), _burst(burst), _tokens(burst), _last(now) {}

    // Takes one token if there is one.
    bool Take(double now)
    {
        _tokens = std::min(_burst, _tokens + (now - _last) * _rate);
        _last = now;
        if (_tokens < 1.0) return false;
        _tokens -= 1.0;
        return true;
    }

private:
    double _rate = 0, _burst = 0, _tokens = 0, _last = 0;
};

}  // namespace server
