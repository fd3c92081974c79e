#pragma once
// The store a setting names: `store_url` empty for SQLite in the data directory, or a
// postgresql:// (or postgres://) URL for the shared store.
#include <memory>
#include <string>

#include "common/Settings.h"
#include "server/webapi/store/Store.h"

namespace server::webapi {

bool IsPostgresUrl(const std::string& url);

// Opens (and migrates) the store the settings name. With `mustExist`, an SQLite data
// directory that holds no database is refused rather than started empty. Throws
// std::runtime_error when it cannot.
std::unique_ptr<Store> OpenStore(const common::Settings& settings, bool mustExist = false);
std::unique_ptr<Store> OpenStore(const std::string& url, const std::string& dataDir, int connections,
                                 bool mustExist = false);

}  // namespace server::webapi
