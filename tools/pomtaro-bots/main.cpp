// pomtaro-bots: headless game clients that play, for demos, load and soak runs.
#include <csignal>
#include <cstdio>
#include <iostream>

#include "common/Log.h"
#include "tools/pomtaro-bots/BotFleet.h"
#include "tools/pomtaro-bots/BotOptions.h"

namespace {
volatile std::sig_atomic_t t_interrupted = 0;
void OnInterrupt(int) { t_interrupted = 1; }
}  // namespace

int main(int argc, char** argv)
{
    bots::BotOptions options;
    try {
        options = bots::ParseBotOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "pomtaro-bots: " << e.what() << "\n" << bots::BotUsage();
        return 2;
    }
    if (options.help) {
        std::cout << bots::BotUsage();
        return 0;
    }
    // Ctrl-C ends the run early, with the summary of what was played.
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    try {
        bots::BotFleet fleet(options, bots::BotSettings(options.config, options.server));
        auto progress = [&](const std::string& line) {
            if (!options.quiet) std::cerr << line << std::endl;
        };
        fleet.Run(progress, [] { return t_interrupted != 0; });
        std::printf("%s\n", bots::SummaryJson(options.seconds, fleet.Results()).c_str());
        std::fflush(stdout);
        if (options.table) std::cerr << bots::ResultTable(fleet.Results());
        return fleet.AllWell() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "pomtaro-bots: " << e.what() << "\n";
        return 2;
    }
}
