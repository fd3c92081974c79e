#include "tools/admin/AdminCommand.h"

namespace admin {

const std::vector<AdminCommand>& AdminCommands()
{
    static const std::vector<AdminCommand> t_commands = {
    };
    return t_commands;
}

}  // namespace admin
