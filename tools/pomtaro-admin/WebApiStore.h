#pragma once
// The web API's store as pomtaro-admin opens it.
#include <memory>

#include "common/Settings.h"
#include "server/webapi/store/Store.h"

namespace admin {

// The store the settings name (store_url, else the data directory's SQLite file); a data
// directory that holds no database is a mistyped path, not a place to start an empty one,
// so it throws instead.
std::unique_ptr<server::webapi::Store> OpenWebApiStore(const common::Settings& settings);
// The newest recorded battle an account was in, or "", for the listings that point at one.
std::string LatestBattleOf(server::webapi::Store& store, const std::string& loginId);

}  // namespace admin
