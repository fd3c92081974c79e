#pragma once
// What the bots tell the operator: one summary line at the end and one line per death.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bots {

// One bot at the end of the run. The counts are the logged-in account's as the bot's
// device holds them (the same numbers it reported to the web API).
struct BotResult {
    std::string id;
    uint32_t kills = 0;
    uint32_t deaths = 0;
    int32_t rate = 0;
    uint32_t points = 0;
    uint64_t sent = 0;      // bytes on the wire to the room and chat services
    uint64_t received = 0;  // and from them
    std::vector<std::string> errors;
    uint32_t reconnects = 0;  // times it came back after its connection dropped
    uint32_t seatsKept = 0;   // of them, into the same seat with the same player number
    bool reachedBattle = false;

    template <class Io, class Self> static void Fields(Io& io, Self& r)
    {
        io("id", r.id);
        io("kills", r.kills);
        io("deaths", r.deaths);
        io("rate", r.rate);
        io("points", r.points);
        io("sent", r.sent);
        io("received", r.received);
        io("errors", r.errors);
        io("reconnects", r.reconnects);
        io("seatsKept", r.seatsKept);
    }
};

// A death as the dying bot's device saw it; the rates are those held just before it.
struct DeathEvent {
    double t = 0;  // seconds since the bots started
    std::string room;
    std::string victim;
    std::optional<std::string> killer;  // none for a death without a killer
    int victimRate = 0;
    int killerRate = 0;
};

std::string SummaryJson(double seconds, const std::vector<BotResult>& bots);
std::string EventJson(const DeathEvent& e);

// The final table for people: login ID, kills, deaths, rate, points.
std::string ResultTable(const std::vector<BotResult>& bots);

}  // namespace bots
