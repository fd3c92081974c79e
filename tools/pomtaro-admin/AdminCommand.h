#pragma once
// pomtaro-admin's commands: each a name, a one-line usage and a handler over the
// remaining arguments that returns the exit code.
#include <functional>
#include <string>
#include <vector>

#include "common/Settings.h"

namespace admin {

struct AdminCommand {
    const char* name;
    const char* usage;
    std::function<int(const common::Settings&, const std::vector<std::string>& args)> run;
};

// One entry per command group, in the order --help lists them.
const std::vector<AdminCommand>& AdminCommands();

// Handlers, one per group.
int RunSaveCommand(const common::Settings& settings, const std::vector<std::string>& args);
int RunPlayer(const common::Settings& settings, const std::vector<std::string>& args);
int RunCopyStore(const common::Settings& settings, const std::vector<std::string>& args);
int RunStatus(const common::Settings& settings, const std::vector<std::string>& args);
int RunBattles(const common::Settings& settings, const std::vector<std::string>& args);
int RunBattleFile(const common::Settings& settings, const std::vector<std::string>& args);

}  // namespace admin
