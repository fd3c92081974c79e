#pragma once
// The move an operator makes when the game outgrows one machine: every row of the embedded
// SQLite store copied into an empty PostgreSQL store, in one transaction.
#include <string>
#include <utility>
#include <vector>

namespace server::webapi {

// Copies the data directory's store to the URL's database (migrating both first) and gives
// the rows copied per table. Throws std::runtime_error when the source has no store, the
// target holds any row already, or the copy fails (the target is then left as it was).
std::vector<std::pair<std::string, long>> CopySqliteToPostgres(const std::string& dataDir, const std::string& url);

}  // namespace server::webapi
