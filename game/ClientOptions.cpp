/*
 * Turns the argument list into ClientOptions in one left-to-right pass, and supplies the usage
 * text. A flag that takes a value consumes the next argument, numbers and sizes are checked as
 * they are read, and the first bad argument ends the parse with std::invalid_argument. Options not
 * named keep their defaults, and when a flag with a value is repeated the last one wins.
 */
#include "game/ClientOptions.h"

#include <stdexcept>

#include "common/Settings.h"

namespace game {

namespace {
// The parser reports how much it read, so 12x is refused because used is 2 of 3 characters. What
// it throws for text without a number, or for one out of range, is caught and ends in the same
// message.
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
        // The five-digit limit keeps std::stoi from overflowing; -1 marks a bad side and fails the
        // minimum check below. 1280x720x2 splits at the first x, so its second side, 720x2, is
        // refused.
        if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos) return -1;
        return std::stoi(part);
    };
    int w = x == std::string::npos ? -1 : side(text.substr(0, x));
    int h = x == std::string::npos ? -1 : side(text.substr(x + 1));
    if (w < 16 || h < 16 || w > 8192 || h > 8192)
        throw std::invalid_argument(flag + " needs WIDTHxHEIGHT in pixels (16 to 8192), not '" + text + "'");
    // Stored only after both sides pass, so a bad size changes neither.
    width = w;
    height = h;
}
}  // namespace

ClientOptions ParseClientOptions(const std::vector<std::string>& args)
{
    ClientOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop does not read it as a flag; a still refers to the
        // flag, for the messages.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--offscreen") o.offscreen = true;
        else if (a == "--fixed-step") o.fixedStep = true;
        else if (a == "--frames")
            o.frames = ParseNumber<int>(a, value(), [](const std::string& s, size_t* n) { return std::stoi(s, n); });
        else if (a == "--seconds")
            o.seconds = ParseNumber<float>(a, value(), [](const std::string& s, size_t* n) { return std::stof(s, n); });
        else if (a == "--scene") o.scene = value();
        else if (a == "--screenshot") o.screenshot = value();
        else if (a == "--size") ParseSize(a, value(), o.width, o.height);
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--config") o.configFile = value();
        else if (a == "--data-dir") o.dataDir = value();
        else if (a == "--script") o.script = value();
        else if (a == "--seed") {
            const std::string& v = value();
            // std::stoull accepts a minus sign and wraps the value, which the v >= 0 test cannot
            // notice in an unsigned type, so signs are refused here first.
            if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos)
                throw std::invalid_argument(a + " needs a non-negative whole number, not '" + v + "'");
            o.seed = ParseNumber<unsigned long long>(a, v, [](const std::string& s, size_t* n) { return std::stoull(s, n); });
        }
        else if (a == "--help" || a == "-h") o.help = true;
        else throw std::invalid_argument("unknown argument " + a);
    }
    // Help is only recorded, so a bad argument after --help still throws.
    return o;
}

std::string ClientUsage()
{
    return "usage: pomtaro [options]\n"
           "  --headless         no window and no sound\n"
           "  --offscreen        render without a window\n"
           "  --fixed-step       advance every frame by exactly 1/30 s\n"
           "  --frames N         stop after N frames and print the status line\n"
           "  --seconds S        stop after S seconds of game time and print the status line\n"
           "  --scene NAME       start in that scene instead of the boot scene\n"
           "  --screenshot FILE  write the last frame as PNG\n"
           "  --size WxH         window or surface size in pixels (default 1280x720)\n"
           "  --fullscreen       start full screen (F11 switches; setting fullscreen)\n"
           "  --config FILE      settings (JSON object)\n"
           "  --data-dir DIR     persistent data directory\n"
           "  --script FILE      play interface steps: taps, typing, waits, screenshots (exit 3 when one fails)\n"
           "  --seed N           start the random numbers from N, for a run that can be repeated\n"
           "\nsettings (JSON config keys; POMTARO_<KEY> overrides one):\n" +
           common::Settings::Describe();
}

}  // namespace game
