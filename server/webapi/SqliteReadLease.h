#pragma once
// A read connection of the SQLite store's pool, handed back when the lease ends.
#include <memory>
#include <mutex>

#include "server/webapi/SqliteConnection.h"
#include "server/webapi/SqliteStore.h"

namespace server::webapi {

class SqliteStore::ReadLease {
public:
    ReadLease(SqliteStore& store, std::unique_ptr<SqliteConnection> conn) : _store(store), _conn(std::move(conn)) {}
    ReadLease(ReadLease&&) = default;
    ~ReadLease()
    {
        if (!_conn) return;
        std::lock_guard lock(_store._readMutex);
        _store._readers.push_back(std::move(_conn));
        _store._readFree.notify_one();
    }
    SqliteConnection& operator*() { return *_conn; }
    SqliteConnection* operator->() { return _conn.get(); }

private:
    SqliteStore& _store;
    std::unique_ptr<SqliteConnection> _conn;
};

}  // namespace server::webapi
