#include "tools/pomtaro-admin/AdminCommand.h"
#include "tools/pomtaro-admin/WebApiAdminCommands.h"

namespace admin {

const std::vector<AdminCommand>& AdminCommands()
{
    static const std::vector<AdminCommand> t_commands = {
        {"gm", "gm LOGIN_ID on|off             make or unmake a game master", RunGameMaster},
        {"campaign", "campaign FILE.json|none       set the campaign record", RunCampaign},
        {"version", "version [TEXT]                show or set the newest app version", RunVersion},
        {"maintenance", "maintenance [on|off]          show or set; logins are refused while on", RunMaintenance},
        {"reports", "reports [COUNT]               list the newest player reports", RunReports},
        {"suspects", "suspects [COUNT]              accounts whose battle claims went past what the room service saw, "
                     "and killer-victim pairs whose kills went past the pair's bound",
         RunSuspects},
        {"battles", "battles [ACCOUNT]             the recorded battles (of an account), newest first, one JSON "
                    "line each",
         RunBattles},
        {"battle", "battle FILE                   a recording's header, how it ends and each player's kills and "
                   "deaths, as JSON",
         RunBattleFile},
        {"ban", "ban LOGIN_ID \"yyyy-MM-dd HH:mm:ss\"  ban an account until then", RunBan},
        {"unban", "unban LOGIN_ID                lift a ban", RunUnban},
        {"player", "player LOGIN_ID               an account's record as one JSON object", RunPlayer},
        {"copy-store", "copy-store --to URL           copy the data directory's store into an empty PostgreSQL one",
         RunCopyStore},
        {"status", "status                        the fleet's nodes in the directory (--directory URL) as one JSON "
                   "object",
         RunStatus},
        {"save", "save decode FILE [--key KEY] | save encode JSONFILE OUT [--key KEY]", RunSaveCommand},
    };
    return t_commands;
}

}  // namespace admin
