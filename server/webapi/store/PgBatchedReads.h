#pragma once
// Reads of one statement each, from many request threads, sent in pipelines: each of a few
// connections sends whatever reads have queued up for it in one round trip. Many reads per
// round trip wake the server once for all of them instead of once each, which is most of
// what a small read costs it.
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "server/webapi/store/PgConnection.h"
#include "server/webapi/store/WriteQueue.h"

namespace server::webapi {

// A read: its statement, then what takes its rows (on the reading thread, while the caller waits).
struct PgRead {
    const char* sql = nullptr;
    PgParams params;
    std::function<void(const PgResult&)> take;
};

class PgBatchedReads {
public:
    using Connect = std::function<std::unique_ptr<PgConnection>()>;
    using Failed = std::function<void(const std::exception&)>;

    // connect makes a connection (and throws when it cannot); failed hears of a lost server.
    PgBatchedReads(int connections, Connect connect, Failed failed);
    ~PgBatchedReads();
    PgBatchedReads(const PgBatchedReads&) = delete;
    PgBatchedReads& operator=(const PgBatchedReads&) = delete;

    // Runs the read in the next round trip; false when it failed (logged).
    bool Run(PgRead read);

private:
    using Queue = WriteQueue<PgConnection, PgRead>;
    void Loop();

    const Connect _connect;
    const Failed _failed;
    Queue _queue;
    std::vector<std::thread> _threads;
};

}  // namespace server::webapi
