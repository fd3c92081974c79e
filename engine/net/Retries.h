#pragma once
// Tries to connect again after a lost connection, for a window: the first after a moment,
// each next one after twice the wait of the last, up to a few seconds; one at a time.
#include <algorithm>

namespace engine::net {

class Retries {
public:
    static constexpr double kFirstDelay = 0.1;  // seconds
    static constexpr double kLongestDelay = 3.2;

    // The connection dropped at `now`: tries begin, for `window` seconds.
    void Begin(double now, double window)
    {
        *this = Retries();
        _trying = true;
        _until = now + window;
        _nextTry = now + _delay;
    }
    void Stop() { _trying = false; }
    bool Trying() const { return _trying; }
    bool WindowPassed(double now) const { return now >= _until; }
    // Whether the next try is due; if so it counts as started.
    bool Due(double now)
    {
        if (!_trying || _running || now < _nextTry) return false;
        _running = true;
        ++_tries;
        return true;
    }
    // The try under way failed: the next waits longer.
    void Failed(double now)
    {
        _running = false;
        _delay = std::min(_delay * 2, kLongestDelay);
        _nextTry = now + _delay;
    }
    int Tries() const { return _tries; }

private:
    bool _trying = false, _running = false;
    double _until = 0, _nextTry = 0, _delay = kFirstDelay;
    int _tries = 0;
};

}  // namespace engine::net
