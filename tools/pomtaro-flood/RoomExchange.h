#pragma once
// The honest room pair the real-time floods measure beside an attack: two members in a room
// of their own, calls from one to the other, each timed from the sending to the delivery
// (both clocks are this process's). Tickets are signed here with the service's secret.
#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "common/Settings.h"
#include "engine/net/RoomClient.h"
#include "tools/pomtaro-flood/LatencyStats.h"

namespace flood {

// Monotonic seconds, and a sleep until such a time.
double Seconds();
void SleepUntil(double when);

class Tickets {
public:
    explicit Tickets(const common::Settings& s) : _secret(s.Get(common::setting::ticket_secret)) {}
    // A ticket for the login, valid for an hour.
    std::string For(const std::string& login) const;

private:
    std::string _secret;
};

class RoomExchange {
public:
    RoomExchange(const std::string& address, const std::string& appId, const std::string& version, const Tickets& t);
    // Both in one room; false when that takes too long.
    bool Ready();
    // Calls 25 a second, within room_call_rate, until stop.
    void Run(const std::atomic<bool>& stop);
    const LatencyStats& Stats() const { return _stats; }

private:
    void Pump();

    engine::net::RoomClient _sender, _receiver;
    std::map<int64_t, double> _sent;
    int64_t _seq = 0;
    LatencyStats _stats;
};

}  // namespace flood
