#pragma once
// One PostgreSQL connection (libpq) with its prepared statements. Every value goes in as a
// bound parameter; results come back in binary form. Only the PostgreSQL store's own
// sources include libpq-fe.h; this header names its types alone.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace server::webapi {

// The rows of one statement.
class PgResult {
public:
    PgResult() = default;
    explicit PgResult(pg_result* r) : _r(r) {}
    PgResult(PgResult&& o) noexcept : _r(o._r) { o._r = nullptr; }
    PgResult& operator=(PgResult&& o) noexcept;
    ~PgResult();

    int Rows() const;
    // Rows the statement changed.
    int64_t Changed() const;
    int64_t Int(int row, int col) const;  // of a smallint, integer or bigint column
    std::string Text(int row, int col) const;
    bool Null(int row, int col) const;

private:
    pg_result* _r = nullptr;
};

// The parameters of one statement, in order.
class PgParams {
public:
    PgParams& Bind(int64_t v);
    PgParams& Bind(const std::string& v);

    std::vector<std::string> values;
    std::vector<int> binary;  // strings go as their bytes, numbers as decimal text
};

// One statement of several sent together.
struct PgStatement {
    const char* sql;
    const PgParams* params;  // none: no parameters
};

class PgConnection {
public:
    // Connects to the URL (libpq's connection URI or key=value forms). Throws
    // std::runtime_error when it cannot.
    explicit PgConnection(const std::string& url);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs the statement, prepared once per connection (keyed by the SQL literal's address).
    // Throws std::runtime_error on any error, which leaves a transaction in progress failed.
    PgResult Run(const char* sql, const PgParams& params = {});
    // Runs the statements in one round trip (libpq's pipeline mode) and gives their rows in
    // order. When one fails the server skips the rest; it throws once every answer is read,
    // which leaves a transaction in progress failed.
    std::vector<PgResult> RunTogether(const std::vector<PgStatement>& statements);
    // Runs SQL without parameters (may hold several statements); false on error.
    bool Exec(const char* sql);

    // False once the link to the server is lost.
    bool Usable() const;
    std::string Error() const;

private:
    const std::string& Prepared(const char* sql);
    // Ends a connection whose state is unknown (a send broke off): the next use makes another.
    [[noreturn]] void Abandon(const std::string& what);

    pg_conn* _conn = nullptr;
    std::map<const char*, std::string> _prepared;  // SQL literal -> statement name
};

}  // namespace server::webapi
