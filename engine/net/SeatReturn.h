#pragma once
// A room member's way back into its seat when its connection drops: the token the room
// service handed it on entering, how long the service keeps the seat, the reliable messages
// counted both ways (those it sent kept, to be sent again), and the back-off between tries.
#include <cstdint>
#include <string>
#include <vector>

#include "common/ReliableLog.h"

namespace engine::net {

class SeatReturn {
public:
    static constexpr double kFirstDelay = 0.1;  // seconds before the first try
    static constexpr double kLongestDelay = 3.2;

    // A fresh connection: nothing counted yet, no seat.
    void Connected()
    {
        *this = SeatReturn();
    }
    // Entered a room: the seat and its window; what is sent from now on is kept.
    void Issued(std::string token, double keepSeconds);
    // Left the room, or gave the seat up: no way back.
    void Forget();
    bool HasSeat() const { return !_token.empty() && _keepSeconds > 0; }
    const std::string& Token() const { return _token; }

    void Received() { ++_received; }
    uint32_t ReceivedCount() const { return _received; }
    void Sent(const std::vector<uint8_t>& bytes) { _sent.Add(bytes); }
    // What the service did not read of ours, given how many it did; none when that cannot be told.
    auto Unread(uint32_t read) const { return _sent.After(read); }

    // The connection dropped at `now`: tries begin.
    void Dropped(double now);
    bool Trying() const { return _trying; }
    // True once the seat's window has passed since the drop.
    bool WindowPassed(double now) const { return now >= _droppedAt + _keepSeconds; }
    // Whether the next try is due; if so it counts as started and the next waits longer.
    bool TryDue(double now);
    // A try failed at `now`: the next waits the back-off.
    void TryFailed(double now);
    // Back in the seat.
    void Returned() { _trying = false; }
    int Tries() const { return _tries; }

private:
    std::string _token;
    double _keepSeconds = 0;
    uint32_t _received = 0;
    common::ReliableLog _sent;
    bool _trying = false, _tryRunning = false;
    double _droppedAt = 0, _nextTry = 0, _delay = kFirstDelay;
    int _tries = 0;
};

}  // namespace engine::net
