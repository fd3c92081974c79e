// pomtaro: the game client.
#include <cstdio>
#include <iostream>

#include "common/Log.h"
#include "game/ClientOptions.h"
#include "game/ClientRun.h"

int main(int argc, char** argv)
{
    game::ClientOptions options;
    try {
        options = game::ParseClientOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        // An exception from parsing prints the usage too and gives exit code 2, apart from the 1
        // of a failed run.
        std::cerr << "pomtaro: " << e.what() << "\n\n" << game::ClientUsage();
        return 2;
    }
    if (options.help) {
        std::cout << game::ClientUsage();
        return 0;
    }
    try {
        // The run's own result becomes the exit code unless an exception ends it.
        return game::RunClient(options);
    } catch (const std::exception& e) {
        common::Log::Error(e.what());
        return 1;
    }
}
