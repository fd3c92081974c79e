#pragma once
// pomtaro-bots' command line.
#include <cstdint>
#include <string>
#include <vector>

namespace bots {

struct BotOptions {
    int count = 4;
    double seconds = 60;
    std::string room;         // the room's typed name; empty: the bots' own rooms
    std::string server;       // host of the three services; empty: the settings' addresses
    uint64_t seed = 0;        // 0: from the clock
    std::string events;       // one JSON line per death
    std::string config;       // the client's settings file
    std::string accounts;     // "ID PASSWORD" lines; without: new accounts
    std::string screenshots;  // folder for the battle pictures of the first bot
    double screenshotEvery = 15;
    std::string dataDir;      // the bots' devices (save files); empty: a temporary folder
    int roomSize = 16;        // bots per room
    double dropAt = 0;        // seconds after the start when each bot's traffic is cut; 0: never
    double dropFor = 5;       // for how long
    bool table = false;       // the final table on stderr
    bool quiet = false;       // no progress lines
    bool help = false;
};

// Throws std::invalid_argument with a clear message on a bad command line.
BotOptions ParseBotOptions(const std::vector<std::string>& args);
std::string BotUsage();

}  // namespace bots
