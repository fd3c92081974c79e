// pomtaro-admin: operator commands (pomtaro-admin GROUP ARGS...).
#include <iostream>

#include "common/Log.h"
#include "tools/pomtaro-admin/AdminCommand.h"

namespace {
void Usage()
{
    std::cout << "usage: pomtaro-admin [--config FILE] [--data-dir DIR] [--store URL] COMMAND ARGS...\n";
    for (const auto& c : admin::AdminCommands()) std::cout << "  " << c.usage << "\n";
}
}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string config;
    std::string dataDir;
    std::string store;
    while (args.size() >= 2 && (args[0] == "--config" || args[0] == "--data-dir" || args[0] == "--store")) {
        (args[0] == "--config" ? config : args[0] == "--store" ? store : dataDir) = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        Usage();
        return args.empty() ? 2 : 0;
    }
    try {
        common::Settings settings = common::Settings::Load(config);
        if (!dataDir.empty()) settings.Set("data_dir", dataDir);
        if (!store.empty()) settings.Set("store_url", store);
        for (const auto& c : admin::AdminCommands())
            if (args[0] == c.name) return c.run(settings, std::vector<std::string>(args.begin() + 1, args.end()));
    } catch (const std::exception& e) {
        std::cerr << "pomtaro-admin: " << e.what() << "\n";
        return 1;
    }
    std::cerr << "pomtaro-admin: unknown command " << args[0] << "\n";
    Usage();
    return 2;
}
