#pragma once
// The PostgreSQL store's numbered migrations, run at start under an advisory lock, so that
// nodes starting together take turns.
#include <cstdint>

namespace server::webapi {

class PgConnection;

// Advisory lock keys of the store.
inline constexpr int64_t kMigrationLock = 0x706f6d7461726f01;
inline constexpr int64_t kRevocationLogLock = 0x706f6d7461726f02;

// Brings the database to the program's schema version. Throws std::runtime_error when it
// cannot, or when the database is newer than the program.
void MigratePg(PgConnection& c);

// The schema version this program writes.
int PgSchemaVersion();

}  // namespace server::webapi
