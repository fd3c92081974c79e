#pragma once
// A read connection of the SQLite store's pool, handed back when the lease ends.
#include <memory>
#include <mutex>

#include "server/webapi/store/SqliteConnection.h"
#include "server/webapi/store/SqliteDatabase.h"

namespace server::webapi {

class SqliteDatabase::ReadLease {
public:
    ReadLease(SqliteDatabase& db, std::unique_ptr<SqliteConnection> conn) : _db(db), _conn(std::move(conn)) {}
    ReadLease(ReadLease&&) = default;
    ~ReadLease()
    {
        if (!_conn) return;
        std::lock_guard lock(_db._readMutex);
        _db._readers.push_back(std::move(_conn));
        _db._readFree.notify_one();
    }
    SqliteConnection& operator*() { return *_conn; }
    SqliteConnection* operator->() { return _conn.get(); }

private:
    SqliteDatabase& _db;
    std::unique_ptr<SqliteConnection> _conn;
};

}  // namespace server::webapi
