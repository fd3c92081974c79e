#pragma once
// A bot's network drop: at a set time its room and chat traffic is cut both ways for a
// while, as a tunnel would; meanwhile it counts the times it came back into its room, and
// those it came back into the same seat with the same player number.
#include <cstdint>

namespace engine {
class Engine;
}

namespace bots {

class BotDrop {
public:
    BotDrop(double at, double seconds) : _at(at), _seconds(seconds) {}
    // Once a frame, on the bot's thread; `elapsed`: seconds since the fleet started.
    void Frame(engine::Engine& engine, double elapsed);
    uint32_t Reconnects() const { return _reconnects; }
    uint32_t SeatsKept() const { return _seatsKept; }

private:
    const double _at, _seconds;
    bool _cut = false;
    bool _returning = false;
    int _returnsBefore = 0;
    int16_t _numberBefore = -1;
    uint32_t _reconnects = 0, _seatsKept = 0;
};

}  // namespace bots
