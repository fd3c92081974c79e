#include "server/webapi/store/PgConnection.h"

#include <libpq-fe.h>

#include <cstring>
#include <stdexcept>

namespace server::webapi {

namespace {
// libpq's messages span lines; the log takes one line each.
std::string OneLine(std::string msg)
{
    for (char& c : msg)
        if (c == '\n' || c == '\t') c = ' ';
    while (!msg.empty() && msg.back() == ' ') msg.pop_back();
    return msg;
}
}  // namespace

PgResult& PgResult::operator=(PgResult&& o) noexcept
{
    if (this != &o) {
        PQclear(_r);
        _r = o._r;
        o._r = nullptr;
    }
    return *this;
}

PgResult::~PgResult() { PQclear(_r); }

int PgResult::Rows() const { return _r ? PQntuples(_r) : 0; }

int64_t PgResult::Changed() const
{
    const char* n = _r ? PQcmdTuples(_r) : "";
    return *n ? std::strtoll(n, nullptr, 10) : 0;
}

int64_t PgResult::Int(int row, int col) const
{
    if (PQgetisnull(_r, row, col)) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(PQgetvalue(_r, row, col));
    const int n = PQgetlength(_r, row, col);
    if (n != 2 && n != 4 && n != 8) throw std::runtime_error("not an integer column");
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    const int shift = 64 - 8 * n;  // sign-extend the network-order value
    return static_cast<int64_t>(v << shift) >> shift;
}

std::string PgResult::Text(int row, int col) const
{
    return std::string(PQgetvalue(_r, row, col), static_cast<size_t>(PQgetlength(_r, row, col)));
}

bool PgResult::Null(int row, int col) const { return PQgetisnull(_r, row, col) == 1; }

PgParams& PgParams::Bind(int64_t v)
{
    values.push_back(std::to_string(v));
    binary.push_back(0);
    return *this;
}

PgParams& PgParams::Bind(const std::string& v)
{
    values.push_back(v);
    binary.push_back(1);
    return *this;
}

PgConnection::PgConnection(const std::string& url)
{
    // A store that cannot be reached answers at once rather than after the system's timeout.
    const char* keys[] = {"dbname", "connect_timeout", nullptr};
    const char* values[] = {url.c_str(), "3", nullptr};
    _conn = PQconnectdbParams(keys, values, 1);
    if (!_conn || PQstatus(_conn) != CONNECTION_OK) {
        std::string msg = _conn ? PQerrorMessage(_conn) : "out of memory";
        PQfinish(_conn);
        _conn = nullptr;
        throw std::runtime_error("cannot connect to the store: " + OneLine(msg));
    }
    PQsetNoticeProcessor(_conn, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection() { PQfinish(_conn); }

const std::string& PgConnection::Prepared(const char* sql)
{
    auto it = _prepared.find(sql);
    if (it == _prepared.end()) {
        const std::string name = "s" + std::to_string(_prepared.size());
        PGresult* made = PQprepare(_conn, name.c_str(), sql, 0, nullptr);
        const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
        PQclear(made);
        if (!ok) throw std::runtime_error("store statement cannot be prepared: " + Error());
        it = _prepared.emplace(sql, name).first;
    }
    return it->second;
}

namespace {
struct Marshalled {
    explicit Marshalled(const PgParams* params)
    {
        if (!params) return;
        for (const auto& v : params->values) {
            values.push_back(v.data());
            lengths.push_back(static_cast<int>(v.size()));
        }
        formats = params->binary.data();
    }
    int Count() const { return static_cast<int>(values.size()); }
    std::vector<const char*> values;
    std::vector<int> lengths;
    const int* formats = nullptr;
};

bool Succeeded(const PGresult* r)
{
    const ExecStatusType status = PQresultStatus(r);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}
}  // namespace

PgResult PgConnection::Run(const char* sql, const PgParams& params)
{
    const std::string& name = Prepared(sql);
    const Marshalled m(&params);
    PGresult* r = PQexecPrepared(_conn, name.c_str(), m.Count(), m.values.data(), m.lengths.data(), m.formats, 1);
    if (!Succeeded(r)) {
        std::string msg = Error();
        PQclear(r);
        throw std::runtime_error("store statement failed: " + msg);
    }
    return PgResult(r);
}

void PgConnection::Abandon(const std::string& what)
{
    const std::string msg = what + ": " + Error();
    PQfinish(_conn);
    _conn = nullptr;
    throw std::runtime_error(msg);
}

std::vector<PgResult> PgConnection::RunTogether(const std::vector<PgStatement>& statements)
{
    for (const auto& s : statements) Prepared(s.sql);
    if (PQenterPipelineMode(_conn) != 1) throw std::runtime_error("store pipeline refused: " + Error());
    for (const auto& s : statements) {
        const Marshalled m(s.params);
        if (PQsendQueryPrepared(_conn, Prepared(s.sql).c_str(), m.Count(), m.values.data(), m.lengths.data(), m.formats,
                                1) != 1)
            Abandon("store statements could not be sent");
    }
    if (PQpipelineSync(_conn) != 1) Abandon("store statements could not be sent");
    std::vector<PgResult> out;
    std::string failure;
    for (size_t i = 0; i < statements.size(); ++i) {
        PGresult* r = PQgetResult(_conn);
        if (!r) Abandon("store answers broke off");
        if (failure.empty() && !Succeeded(r)) failure = OneLine(PQresultErrorMessage(r));
        out.emplace_back(r);
        // Each statement's answer ends with an empty one.
        while (PGresult* more = PQgetResult(_conn)) PQclear(more);
    }
    PGresult* sync = PQgetResult(_conn);
    const bool synced = PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
    PQclear(sync);
    if (!synced || PQexitPipelineMode(_conn) != 1) Abandon("store answers out of step");
    if (!failure.empty()) throw std::runtime_error("store statement failed: " + failure);
    return out;
}

bool PgConnection::Exec(const char* sql)
{
    PGresult* r = PQexec(_conn, sql);
    const ExecStatusType status = PQresultStatus(r);
    PQclear(r);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

bool PgConnection::Usable() const { return _conn && PQstatus(_conn) == CONNECTION_OK; }

std::string PgConnection::Error() const { return _conn ? OneLine(PQerrorMessage(_conn)) : "no connection"; }

}  // namespace server::webapi
