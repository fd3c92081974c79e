#pragma once
// One SQLite connection with its prepared statements. Every value goes in through a bound
// parameter. Only the SQLite files include sqlite3.h; this header names its types alone.
#include <cstdint>
#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace server::webapi {

class SqliteConnection;

// A cached prepared statement in use; reset when it goes out of scope.
class Statement {
public:
    Statement(SqliteConnection& conn, sqlite3_stmt* stmt) : _conn(conn), _stmt(stmt) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    Statement& Bind(int64_t v);
    Statement& Bind(const std::string& v);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    int64_t Int(int col) const;
    std::string Text(int col) const;

private:
    SqliteConnection& _conn;
    sqlite3_stmt* _stmt;
    int _next = 1;
};

class SqliteConnection {
public:
    // Opens the file in WAL mode. Throws std::runtime_error when it cannot.
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // The cached statement for this SQL text (prepared on first use). Throws on a bad statement.
    Statement Prepare(const char* sql);
    // Runs SQL without parameters; false on error.
    bool Exec(const char* sql);

    sqlite3* Handle() const { return _db; }
    int64_t Changes() const;
    int64_t LastInsertId() const;
    // The last error's text.
    std::string Error() const;

private:
    sqlite3* _db = nullptr;
    std::map<const char*, sqlite3_stmt*> _statements;  // keyed by the SQL literal's address
};

}  // namespace server::webapi
