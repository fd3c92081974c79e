#pragma once
// The web API's store as pomtaro-admin opens it.
#include "common/Settings.h"
#include "server/webapi/SqliteStore.h"

namespace admin {

// The store of the web API's data directory; one that holds no database is a mistyped
// path, not a place to start an empty one, so it throws instead.
server::webapi::SqliteStore OpenWebApiStore(const common::Settings& settings);

}  // namespace admin
