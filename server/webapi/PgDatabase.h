#pragma once
// One PostgreSQL database shared by the PostgreSQL store's parts: a pool of connections per
// node, one of them the writer that commits whatever has queued up as one transaction (as the
// SQLite writer does), the rest for reads. A lost connection is made again on its
// next use; while the server cannot be reached every call fails at once.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/webapi/Store.h"
#include "server/webapi/WriteQueue.h"

namespace server::webapi {

class PgConnection;

class PgDatabase {
public:
    using WriteJob = WriteQueue<PgConnection>::Job;

    // Connects and runs `prepare` (the migrations) on the first connection before any other
    // use. Throws std::runtime_error when either fails.
    PgDatabase(const std::string& url, int connections, const std::function<void(PgConnection&)>& prepare);
    ~PgDatabase();
    PgDatabase(const PgDatabase&) = delete;
    PgDatabase& operator=(const PgDatabase&) = delete;

    // Runs the job in the writer's next batch and returns its status once the batch is
    // committed. A job may run twice (alone, after its batch failed), so it starts afresh.
    StoreStatus Write(WriteJob job);
    // Runs the read on a connection of the pool; a failure is logged and gives false.
    bool Read(const std::function<void(PgConnection&)>& read);

    // Whether the last attempt reached the server.
    bool Reachable() const { return _reachable; }
    long BatchesCommitted() const { return _queue.Batches(); }

private:
    void WriterLoop();
    void RunBatch(PgConnection& c, WriteQueue<PgConnection>::Batch& batch, std::vector<StoreStatus>& results);
    std::unique_ptr<PgConnection> Connect();
    void Failed(const std::exception& e);

    std::string _url;
    std::atomic<bool> _reachable{true};

    std::mutex _readMutex;
    std::condition_variable _readFree;
    std::vector<std::unique_ptr<PgConnection>> _readers;  // idle connections
    int _readersOpen = 0;
    int _readersMax;

    WriteQueue<PgConnection> _queue;
    std::thread _writer;
};

}  // namespace server::webapi
