#include "server/webapi/store/SqliteConnection.h"

#include <sqlite3.h>

#include <stdexcept>

namespace server::webapi {

Statement::~Statement()
{
    sqlite3_reset(_stmt);
    sqlite3_clear_bindings(_stmt);
}

Statement& Statement::Bind(int64_t v)
{
    sqlite3_bind_int64(_stmt, _next++, v);
    return *this;
}

Statement& Statement::Bind(const std::string& v)
{
    sqlite3_bind_text(_stmt, _next++, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
}

int64_t Statement::Int(int col) const { return sqlite3_column_int64(_stmt, col); }

int Statement::Step() { return sqlite3_step(_stmt); }

std::string Statement::Text(int col) const
{
    const unsigned char* p = sqlite3_column_text(_stmt, col);
    int n = sqlite3_column_bytes(_stmt, col);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

SqliteConnection::SqliteConnection(const std::string& path)
{
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
        std::string msg = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        _db = nullptr;
        throw std::runtime_error("cannot open database " + path + ": " + msg);
    }
    sqlite3_busy_timeout(_db, 5000);
    // WAL: readers never wait for the writer; FULL: a commit is on disk when it returns.
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL")) {
        std::string msg = sqlite3_errmsg(_db);
        sqlite3_close(_db);
        _db = nullptr;
        throw std::runtime_error("cannot set up database " + path + ": " + msg);
    }
}

SqliteConnection::~SqliteConnection()
{
    for (auto& [sql, stmt] : _statements) sqlite3_finalize(stmt);
    sqlite3_close(_db);
}

Statement SqliteConnection::Prepare(const char* sql)
{
    auto it = _statements.find(sql);
    if (it == _statements.end()) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("bad statement: ") + sqlite3_errmsg(_db));
        it = _statements.emplace(sql, stmt).first;
    }
    return Statement(*this, it->second);
}

int64_t SqliteConnection::Changes() const { return sqlite3_changes64(_db); }

int64_t SqliteConnection::LastInsertId() const { return sqlite3_last_insert_rowid(_db); }

std::string SqliteConnection::Error() const { return sqlite3_errmsg(_db); }

bool SqliteConnection::Exec(const char* sql) { return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

}  // namespace server::webapi
