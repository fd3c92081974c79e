#include "server/realtime/KillOutbox.h"

#include <filesystem>
#include <stdexcept>

#include "common/JsonRecord.h"
#include "common/Log.h"
#include "server/realtime/RandomHex.h"
#include "server/webapi/store/SqliteConnection.h"

namespace server {

namespace link = common::link;

namespace {

// SQLite's result codes, without its header.
constexpr int kRow = 100, kDone = 101;

// Each kill as the link's own record writes it (its id left out), so that a field the link
// gains later travels through the outbox too. AUTOINCREMENT: a row number is never given
// twice, even after every row has left, so that no new kill takes the id of one the web API
// already has.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS outbox(prefix TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS kills(
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  kill TEXT NOT NULL);
)";

}  // namespace

std::string KillOutbox::PathFor(const common::Settings& settings, const std::string& service, int port)
{
    const std::filesystem::path dir = common::DataDir(settings, "server");
    return (dir / (service + "-" + std::to_string(port) + "-kills.db")).string();
}

KillOutbox::KillOutbox(const std::string& path, const std::string& service)
    : _path(path),
      _service(service),
      _depthFigure(metrics::Registry::Of(service)
                       .Gauges("pomtaro_" + service + "_kill_outbox_depth",
                               "witnessed kills kept on this node until the web API acknowledges them")
                       .With())
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    _db = std::make_unique<webapi::SqliteConnection>(path);
    if (!_db->Exec(kSchema)) throw std::runtime_error("cannot set up the kill outbox " + path + ": " + _db->Error());
    {
        auto st = _db->Prepare("SELECT prefix FROM outbox");
        if (st.Step() == kRow) _prefix = st.Text(0);
    }
    if (_prefix.empty()) {
        _prefix = RandomHex();
        auto st = _db->Prepare("INSERT INTO outbox(prefix) VALUES(?)");
        st.Bind(_prefix);
        if (st.Step() != kDone) throw std::runtime_error("cannot set up the kill outbox " + path + ": " + _db->Error());
    }
    Counted();
    if (_depth > 0)
        common::Log::Info(_service + ": the kill outbox holds " + std::to_string(_depth) +
                          " kills from before; they go to the web API now");
}

KillOutbox::~KillOutbox()
{
    const bool empty = _depth == 0;
    _db.reset();
    if (!empty) return;
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(_path + suffix, ec);
}

void KillOutbox::Counted()
{
    auto st = _db->Prepare("SELECT COUNT(*) FROM kills");
    _depth = st.Step() == kRow ? static_cast<size_t>(st.Int(0)) : 0;
    _depthFigure.Set(static_cast<int64_t>(_depth));
}

bool KillOutbox::Add(const std::vector<link::WitnessedKill>& kills)
{
    if (kills.empty()) return true;
    if (!_db->Exec("BEGIN IMMEDIATE")) {
        common::Log::Error(_service + ": the kill outbox cannot take kills: " + _db->Error());
        return false;
    }
    bool ok = true;
    for (link::WitnessedKill k : kills) {
        k.id.clear();
        auto st = _db->Prepare("INSERT INTO kills(kill) VALUES(?)");
        st.Bind(common::WriteJsonRecord(k));
        ok = ok && st.Step() == kDone;
    }
    if (ok && _depth + kills.size() > kMaxKills) {
        auto st = _db->Prepare("DELETE FROM kills WHERE seq IN (SELECT seq FROM kills ORDER BY seq LIMIT ?)");
        st.Bind(static_cast<int64_t>(_depth + kills.size() - kMaxKills));
        ok = st.Step() == kDone;
        if (ok && !_dropLogged)
            common::Log::Warning(_service + ": the web API has been away long: the kill outbox drops its oldest kills");
        _dropLogged = true;
    }
    if (!ok || !_db->Exec("COMMIT")) {
        common::Log::Error(_service + ": the kill outbox cannot take kills: " + _db->Error());
        _db->Exec("ROLLBACK");
        return false;
    }
    Counted();
    return true;
}

std::vector<link::WitnessedKill> KillOutbox::Oldest(size_t count)
{
    std::vector<link::WitnessedKill> out;
    std::vector<int64_t> unreadable;
    {
        auto st = _db->Prepare("SELECT seq, kill FROM kills ORDER BY seq LIMIT ?");
        st.Bind(static_cast<int64_t>(count));
        while (st.Step() == kRow) {
            auto k = common::ReadJsonRecord<link::WitnessedKill>(st.Text(1));
            if (!k) {
                unreadable.push_back(st.Int(0));
                continue;
            }
            k->id = _prefix + "-" + std::to_string(st.Int(0));
            out.push_back(std::move(*k));
        }
    }
    // Only this program writes the file: a row it cannot read has nothing to send.
    for (int64_t seq : unreadable) {
        common::Log::Error(_service + ": the kill outbox held a kill it cannot read; it is dropped");
        auto st = _db->Prepare("DELETE FROM kills WHERE seq = ?");
        st.Bind(seq);
        st.Step();
    }
    if (!unreadable.empty()) Counted();
    return out;
}

void KillOutbox::Remove(const std::vector<link::WitnessedKill>& kills)
{
    if (kills.empty()) return;
    // The ids are this file's own: the last one's row number ends the acknowledged run.
    const std::string& last = kills.back().id;
    const int64_t upTo = std::stoll(last.substr(last.rfind('-') + 1));
    auto st = _db->Prepare("DELETE FROM kills WHERE seq <= ?");
    st.Bind(upTo);
    if (st.Step() != kDone)
        common::Log::Error(_service + ": the kill outbox cannot let acknowledged kills go: " + _db->Error());
    Counted();
    if (_depth == 0) _dropLogged = false;
}

}  // namespace server
