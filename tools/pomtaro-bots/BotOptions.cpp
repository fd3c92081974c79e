#include "tools/pomtaro-bots/BotOptions.h"

#include <stdexcept>

namespace bots {

namespace {

template <class T, class F> T Number(const std::string& flag, const std::string& text, F parse, T low, T high)
{
    try {
        size_t used = 0;
        T v = parse(text, &used);
        if (used == text.size() && v >= low && v <= high) return v;
    } catch (const std::exception&) {
    }
    throw std::invalid_argument(flag + " needs a number from " + std::to_string(low) + " to " + std::to_string(high) +
                                ", not '" + text + "'");
}

int Int(const std::string& flag, const std::string& text, int low, int high)
{
    return Number<int>(flag, text, [](const std::string& s, size_t* n) { return std::stoi(s, n); }, low, high);
}

double Seconds(const std::string& flag, const std::string& text)
{
    return Number<double>(flag, text, [](const std::string& s, size_t* n) { return std::stod(s, n); }, 1.0, 86400.0);
}

}  // namespace

BotOptions ParseBotOptions(const std::vector<std::string>& args)
{
    BotOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--count") o.count = Int(a, value(), 1, 1000);
        else if (a == "--seconds") o.seconds = Seconds(a, value());
        else if (a == "--room") o.room = value();
        else if (a == "--server") o.server = value();
        else if (a == "--seed")
            o.seed = Number<uint64_t>(a, value(), [](const std::string& s, size_t* n) { return std::stoull(s, n); }, 0,
                                      UINT64_MAX);
        else if (a == "--events") o.events = value();
        else if (a == "--config") o.config = value();
        else if (a == "--accounts") o.accounts = value();
        else if (a == "--screenshots") o.screenshots = value();
        else if (a == "--screenshot-every") o.screenshotEvery = Seconds(a, value());
        else if (a == "--data-dir") o.dataDir = value();
        else if (a == "--room-size") o.roomSize = Int(a, value(), 1, 16);
        else if (a == "--table") o.table = true;
        else if (a == "--quiet") o.quiet = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else throw std::invalid_argument("unknown argument " + a);
    }
    if (o.room.size() > 16) throw std::invalid_argument("--room: a room name has at most 16 characters");
    if (o.server.find_first_of(":/ ") != std::string::npos)
        throw std::invalid_argument("--server takes a host name or address, without port or scheme");
    return o;
}

std::string BotUsage()
{
    return "usage: pomtaro-bots [options]\n"
           "Headless game clients that go the player's whole way: a new account (or a given one), the\n"
           "login, the lobby, a room, the battle. At the end one JSON line on standard output:\n"
           "  {\"seconds\":S,\"bots\":[{\"id\":...,\"kills\":K,\"deaths\":D,\"rate\":R,\"points\":P,\n"
           "   \"sent\":BYTES,\"received\":BYTES,\"errors\":[...]},...]}\n"
           "The exit code is 0 only when every bot reached a battle and no bot saw an error.\n"
           "Servers cap what one address may do (max_peers_per_address, webapi_logins_per_minute,\n"
           "webapi_accounts_per_hour, webapi_connections_per_address): for more than a few bots from\n"
           "one machine, raise them on the test servers (tools/botcheck/run.sh does).\n"
           "  --count N            bots (default 4)\n"
           "  --seconds S          how long they play (default 60)\n"
           "  --room NAME          the room they meet in (a new room once it holds --room-size bots)\n"
           "  --room-size N        bots per room, 1 to 16 (default 16)\n"
           "  --server HOST        the services' host (the settings' ports are kept)\n"
           "  --seed K             seed of the bots' choices and account names\n"
           "  --events FILE        one JSON line per death: t, room, victim, killer, victimRate, killerRate\n"
           "  --accounts FILE      log in with these accounts (\"ID PASSWORD\" per line) instead of new ones\n"
           "  --screenshots DIR    the first bot renders offscreen and writes its battle view there\n"
           "  --screenshot-every S seconds between two pictures (default 15)\n"
           "  --data-dir DIR       keep the bots' devices (save files) there\n"
           "  --config FILE        the client's settings (JSON object); POMTARO_<KEY> overrides a key\n"
           "  --table              print the final table (login ID, kills, deaths, rate, points) on stderr\n"
           "  --quiet              no progress lines on stderr\n";
}

}  // namespace bots
