#include "tools/admin/AdminCommand.h"

namespace admin {

const std::vector<AdminCommand>& AdminCommands()
{
    static const std::vector<AdminCommand> t_commands = {
        {"save", "save decode FILE [--key KEY] | save encode JSONFILE OUT [--key KEY]", RunSaveCommand},
    };
    return t_commands;
}

}  // namespace admin
