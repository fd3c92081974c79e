#include "game/ClientOptions.h"

#include <stdexcept>

#include "common/CommandLine.h"

namespace game {

namespace {
template <class T, class F> T ParseNumber(const std::string& flag, const std::string& text, F parse)
{
    try {
        size_t used = 0;
        T v = parse(text, &used);
        if (used == text.size() && v >= 0) return v;
    } catch (const std::exception&) {
    }
    throw std::invalid_argument(flag + " needs a non-negative number, not '" + text + "'");
}
// "WxH", each side 16 to 8192 pixels.
void ParseSize(const std::string& flag, const std::string& text, int& width, int& height)
{
    size_t x = text.find('x');
    auto side = [&](const std::string& part) {
        if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos) return -1;
        return std::stoi(part);
    };
    int w = x == std::string::npos ? -1 : side(text.substr(0, x));
    int h = x == std::string::npos ? -1 : side(text.substr(x + 1));
    if (w < 16 || h < 16 || w > 8192 || h > 8192)
        throw std::invalid_argument(flag + " needs WIDTHxHEIGHT in pixels (16 to 8192), not '" + text + "'");
    width = w;
    height = h;
}


// The one table of the client's flags: ParseClientOptions reads by it, ClientUsage prints it.
common::CommandLine ClientCommandLine(ClientOptions& o)
{
    auto frames = [&o](const std::string& v) {
        o.frames = ParseNumber<int>("--frames", v, [](const std::string& s, size_t* n) { return std::stoi(s, n); });
    };
    auto seconds = [&o](const std::string& v) {
        o.seconds = ParseNumber<float>("--seconds", v, [](const std::string& s, size_t* n) { return std::stof(s, n); });
    };
    auto seed = [&o](const std::string& v) {
        if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos)
            throw std::invalid_argument("--seed needs a non-negative whole number, not '" + v + "'");
        o.seed = ParseNumber<unsigned long long>("--seed", v,
                                                 [](const std::string& s, size_t* n) { return std::stoull(s, n); });
    };
    auto follow = [&o](const std::string& v) {
        o.follow = ParseNumber<int>("--follow", v, [](const std::string& s, size_t* n) { return std::stoi(s, n); });
        if (o.follow < 1 || o.follow > 32767) throw std::invalid_argument("--follow needs a player number from 1, not '" + v + "'");
    };
    auto speed = [&o](const std::string& v) {
        o.speed = ParseNumber<float>("--speed", v, [](const std::string& s, size_t* n) { return std::stof(s, n); });
        if (!(o.speed >= 0.125f && o.speed <= 16)) throw std::invalid_argument("--speed needs a pace from 0.125 to 16, not '" + v + "'");
    };
    common::CommandLine line("usage: pomtaro [options]");
    line.Switch("--headless", "no window and no sound", o.headless)
        .Switch("--offscreen", "render without a window", o.offscreen)
        .Switch("--fixed-step", "advance every frame by exactly 1/30 s", o.fixedStep)
        .Option("--frames", "N", "stop after N frames and print the status line", frames)
        .Option("--seconds", "S", "stop after S seconds of game time and print the status line", seconds)
        .Option("--scene", "NAME", "start in that scene instead of the boot scene", o.scene)
        .Option("--screenshot", "FILE", "write the last frame as PNG", o.screenshot)
        .Option("--size", "WxH", "window or surface size in pixels (default 1280x720)",
                [&o](const std::string& v) { ParseSize("--size", v, o.width, o.height); })
        .Switch("--fullscreen", "start full screen (F11 switches; setting fullscreen)", o.fullscreen)
        .ConfigFile(o.configFile)
        .Option("--data-dir", "DIR", "persistent data directory", o.dataDir)
        .Option("--script", "FILE", "play interface steps: taps, typing, waits, screenshots (exit 3 when one fails)",
                o.script)
        .Option("--seed", "N", "start the random numbers from N, for a run that can be repeated", seed)
        .Option("--replay", "FILE", "play a recorded battle, connecting to no service (P pauses, N and B switch tanks)",
                o.replay)
        .Option("--follow", "NUMBER", "in a replay, follow the tank of that player number", follow)
        .Option("--speed", "X", "in a replay, play at X times the recorded pace (0.125 to 16)", speed)
        .ListSettings();
    return line;
}

}  // namespace

ClientOptions ParseClientOptions(const std::vector<std::string>& args)
{
    ClientOptions o;
    common::CommandLine line = ClientCommandLine(o);
    line.Parse(args);
    o.help = line.HelpAsked();
    return o;
}

std::string ClientUsage()
{
    ClientOptions unused;
    return ClientCommandLine(unused).Usage();
}

}  // namespace game
