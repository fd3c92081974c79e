#include "tools/pomtaro-bots/BotOptions.h"

#include <stdexcept>

#include "common/CommandLine.h"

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

// The one table of the bots' flags: ParseBotOptions reads by it, BotUsage prints it.
common::CommandLine BotCommandLine(BotOptions& o)
{
    auto integer = [](int& to, const char* flag, int low, int high) {
        return [&to, flag, low, high](const std::string& v) { to = Int(flag, v, low, high); };
    };
    auto seconds = [](double& to, const char* flag) {
        return [&to, flag](const std::string& v) { to = Seconds(flag, v); };
    };
    common::CommandLine line(
        "usage: pomtaro-bots [options]\n"
        "Headless game clients that go the player's whole way: a new account (or a given one), the\n"
        "login, the lobby, a room, the battle. At the end one JSON line on standard output:\n"
        "  {\"seconds\":S,\"bots\":[{\"id\":...,\"kills\":K,\"deaths\":D,\"rate\":R,\"points\":P,\n"
        "   \"sent\":BYTES,\"received\":BYTES,\"errors\":[...],\"reconnects\":N,\"seatsKept\":N},...]}\n"
        "The exit code is 0 only when every bot reached a battle and no bot saw an error.\n"
        "Servers cap what one address may do (max_peers_per_address, webapi_logins_per_minute,\n"
        "webapi_accounts_per_hour, webapi_connections_per_address): for more than a few bots from\n"
        "one machine, raise them on the test servers (tools/botcheck/run.sh does).");
    line.Option("--count", "N", "bots (default 4)", integer(o.count, "--count", 1, 1000))
        .Option("--seconds", "S", "how long they play (default 60)", seconds(o.seconds, "--seconds"))
        .Option("--room", "NAME", "the room they meet in (a new room once it holds --room-size bots)", o.room)
        .Option("--room-size", "N", "bots per room, 1 to 16 (default 16)", integer(o.roomSize, "--room-size", 1, 16))
        .Option("--server", "HOST", "the services' host (the settings' ports are kept)", o.server)
        .Option("--seed", "K", "seed of the bots' choices and account names",
                [&o](const std::string& v) {
                    o.seed = Number<uint64_t>(
                        "--seed", v, [](const std::string& s, size_t* n) { return std::stoull(s, n); }, 0, UINT64_MAX);
                })
        .Option("--events", "FILE", "one JSON line per death: t, room, victim, killer, victimRate, killerRate", o.events)
        .Option("--accounts", "FILE", "log in with these accounts (\"ID PASSWORD\" per line) instead of new ones",
                o.accounts)
        .Option("--screenshots", "DIR", "the first bot renders offscreen and writes its battle view there",
                o.screenshots)
        .Option("--screenshot-every", "S", "seconds between two pictures (default 15)",
                seconds(o.screenshotEvery, "--screenshot-every"))
        .Option("--data-dir", "DIR", "keep the bots' devices (save files) there", o.dataDir)
        .Option("--drop-at", "S", "cut each bot's room and chat traffic, both ways, S seconds after the start",
                seconds(o.dropAt, "--drop-at"))
        .Option("--drop-for", "S", "for S seconds (default 5)", seconds(o.dropFor, "--drop-for"))
        .ConfigFile(o.config)
        .Switch("--table", "print the final table (login ID, kills, deaths, rate, points) on stderr", o.table)
        .Switch("--quiet", "no progress lines on stderr", o.quiet)
        .ListSettings();
    return line;
}

}  // namespace

BotOptions ParseBotOptions(const std::vector<std::string>& args)
{
    BotOptions o;
    common::CommandLine line = BotCommandLine(o);
    line.Parse(args);
    o.help = line.HelpAsked();
    if (o.room.size() > 16) throw std::invalid_argument("--room: a room name has at most 16 characters");
    if (o.server.find_first_of(":/ ") != std::string::npos)
        throw std::invalid_argument("--server takes a host name or address, without port or scheme");
    return o;
}

std::string BotUsage()
{
    BotOptions unused;
    return BotCommandLine(unused).Usage();
}

}  // namespace bots
