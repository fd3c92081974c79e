#pragma once
// A room member's way back into its seat when its connection drops: the token the room
// service handed it on entering, how long the service keeps the seat, the reliable messages
// counted both ways (those it sent kept, to be sent again), and the tries to get back.
#include <cstdint>
#include <string>
#include <vector>

#include "common/ReliableLog.h"
#include "engine/net/Retries.h"

namespace engine::net {

class SeatReturn {
public:
    // A fresh connection: nothing counted yet, no seat.
    void Connected() { *this = SeatReturn(); }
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

    // The connection dropped at `now`: tries begin, for the seat's window (or, without a
    // seat, for `lobbyWindow`).
    void Dropped(double now, double lobbyWindow) { _retries.Begin(now, HasSeat() ? _keepSeconds : lobbyWindow); }
    Retries& Tries() { return _retries; }
    bool Trying() const { return _retries.Trying(); }

private:
    std::string _token;
    double _keepSeconds = 0;
    uint32_t _received = 0;
    common::ReliableLog _sent;
    Retries _retries;
};

}  // namespace engine::net
