#pragma once
// What the fleet hands one bot: who it is, where it plays and what it reports to.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "tools/pomtaro-bots/BotReport.h"

namespace bots {

enum class BotPhase { Play, CeaseFire, Stop };

struct BotPlan {
    int index = 0;
    std::string loginId;
    std::string password;
    std::string nickname;
    std::string room;            // the typed name of the bot's room
    bool createsRoom = false;    // the first bot of a room makes it; the others look for it
    int roomSize = 16;
    uint64_t seed = 1;
    double leaveAfter = 0;       // seconds in a battle before going back to the lobby; 0: stay
    std::string screenshotDir;   // battle pictures (only for a bot that renders)
    double screenshotEvery = 15;
    double dropAt = 0, dropFor = 0;  // seconds after the start: the bot's traffic is cut; 0: never
    std::chrono::steady_clock::time_point start;  // the fleet's start, for event times
    std::function<void(const DeathEvent&)> onDeath;  // called on the bot's thread
};

}  // namespace bots
