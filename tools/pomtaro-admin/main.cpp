// pomtaro-admin: operator commands (pomtaro-admin GROUP ARGS...).
#include <iostream>

#include "common/CommandLine.h"
#include "common/Log.h"
#include "tools/pomtaro-admin/AdminCommand.h"

namespace {

struct AdminLine {
    std::string config;
    std::string dataDir;
    std::string store;
    std::string directory;
    std::vector<std::string> command;  // the command and its own arguments
};

common::CommandLine AdminCommandLine(AdminLine& o)
{
    std::string commands = "commands:";
    for (const auto& c : admin::AdminCommands()) commands += "\n  " + std::string(c.usage);
    common::CommandLine line(
        "usage: pomtaro-admin [--config FILE] [--data-dir DIR] [--store URL] [--directory URL] COMMAND ARGS...");
    line.ConfigFile(o.config)
        .Option("--data-dir", "DIR", "the server's data directory (setting data_dir)", o.dataDir)
        .Option("--store", "URL", "the web API's store (setting store_url)", o.store)
        .Option("--directory", "URL", "the fleet's directory (setting directory_url)", o.directory)
        .Arguments(o.command, true)
        .Text(commands)
        .ListSettings();
    return line;
}

}  // namespace

int main(int argc, char** argv)
{
    AdminLine o;
    common::CommandLine line = AdminCommandLine(o);
    try {
        line.Parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::cerr << "pomtaro-admin: " << e.what() << "\n";
        std::cout << line.Usage();
        return 2;
    }
    if (o.command.empty() || line.HelpAsked()) {
        std::cout << line.Usage();
        return o.command.empty() && !line.HelpAsked() ? 2 : 0;
    }
    try {
        common::Settings settings = common::Settings::Load(o.config);
        if (!o.dataDir.empty()) settings.Set(common::setting::data_dir, o.dataDir);
        if (!o.store.empty()) settings.Set(common::setting::store_url, o.store);
        if (!o.directory.empty()) settings.Set(common::setting::directory_url, o.directory);
        for (const auto& c : admin::AdminCommands())
            if (o.command[0] == c.name)
                return c.run(settings, std::vector<std::string>(o.command.begin() + 1, o.command.end()));
    } catch (const std::exception& e) {
        std::cerr << "pomtaro-admin: " << e.what() << "\n";
        return 1;
    }
    std::cerr << "pomtaro-admin: unknown command " << o.command[0] << "\n";
    std::cout << line.Usage();
    return 2;
}
