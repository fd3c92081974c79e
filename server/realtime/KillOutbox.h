#pragma once
// Witnessed kills on their way to the web API, kept in a small SQLite file in the node's data
// directory from before they are first sent until the web API has acknowledged them, so that
// a web API that is away or restarting, or this node restarting meanwhile, loses none. Each
// kill gets its id here, once (the file's own random prefix and the kill's row number, never
// reused), so that a kill sent again, after an answer that was lost or a restart, is the
// same report and the web API counts it once. Used from one thread.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "common/ServiceLink.h"
#include "common/Settings.h"
#include "server/metrics/Metrics.h"

namespace server {

namespace webapi {
class SqliteConnection;
}

class KillOutbox {
public:
    // Past this many waiting kills the oldest make way (logged): the file stays small.
    static constexpr size_t kMaxKills = 100000;

    // The file of a service's node on a port, in the data directory.
    static std::string PathFor(const common::Settings& settings, const std::string& service, int port);

    // Opens or makes the file (and its directory); service names the depth's figure. Throws std::runtime_error
    // when it cannot.
    KillOutbox(const std::string& path, const std::string& service);
    // Removes the file when nothing waits in it.
    ~KillOutbox();
    KillOutbox(const KillOutbox&) = delete;
    KillOutbox& operator=(const KillOutbox&) = delete;

    // Keeps the kills in one commit, each with its id; false (logged) when they could not be kept.
    bool Add(const std::vector<common::link::WitnessedKill>& kills);
    // The oldest waiting, at most `count`, ids filled in.
    std::vector<common::link::WitnessedKill> Oldest(size_t count);
    // The web API has these (the oldest, as Oldest gave them): they leave.
    void Remove(const std::vector<common::link::WitnessedKill>& kills);
    size_t Depth() const { return _depth; }

private:
    void Counted();

    const std::string _path;
    const std::string _service;
    std::unique_ptr<webapi::SqliteConnection> _db;
    std::string _prefix;
    size_t _depth = 0;
    bool _dropLogged = false;
    metrics::Gauge& _depthFigure;
};

}  // namespace server
