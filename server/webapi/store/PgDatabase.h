#pragma once
// One PostgreSQL database shared by the PostgreSQL store's parts: a pool of connections per
// node, a quarter of them writers that each commit whatever has queued up for them as one
// transaction (as the SQLite writer does), the rest for reads. Each write names the account
// it is about, and an account's writes always go to the same writer: two writers never take
// one account's row locks in two orders (which would wait out PostgreSQL's deadlock check). A lost connection is made again on its
// next use; while the server cannot be reached every call fails at once.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/webapi/store/Store.h"
#include "server/webapi/store/WriteQueue.h"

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

    // Runs the job in the next batch of the account's writer (any key names a writer; empty
    // for writes about no account) and returns its status once the batch is committed. A job
    // may run twice (alone, after its batch failed), so it starts afresh.
    StoreStatus Write(const std::string& account, WriteJob job);
    // Runs the read on a connection of the pool; a failure is logged and gives false.
    bool Read(const std::function<void(PgConnection&)>& read);

    // Whether the last attempt reached the server.
    bool Reachable() const { return _reachable; }
    long BatchesCommitted() const;

private:
    void WriterLoop(WriteQueue<PgConnection>& queue);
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

    std::vector<std::unique_ptr<WriteQueue<PgConnection>>> _queues;  // one per writer
    std::vector<std::thread> _writers;
};

}  // namespace server::webapi
