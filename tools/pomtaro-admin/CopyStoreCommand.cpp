// pomtaro-admin copy-store --to URL: the data directory's SQLite store into an empty
// PostgreSQL database, when the game outgrows one machine.
#include <iostream>

#include "server/webapi/store/SqliteToPostgres.h"
#include "server/webapi/store/StoreUrl.h"
#include "tools/pomtaro-admin/AdminCommand.h"

namespace admin {

int RunCopyStore(const common::Settings& settings, const std::vector<std::string>& args)
{
    if (args.size() != 2 || args[0] != "--to" || !server::webapi::IsPostgresUrl(args[1])) {
        std::cerr << "usage: pomtaro-admin [--data-dir DIR] copy-store --to postgresql://...\n";
        return 2;
    }
    for (const auto& [table, rows] : server::webapi::CopySqliteToPostgres(common::DataDir(settings, "server"), args[1]))
        std::cout << table << ": " << rows << " copied\n";
    return 0;
}

}  // namespace admin
