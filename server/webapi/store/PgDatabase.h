#pragma once
// One PostgreSQL database shared by the PostgreSQL store's parts: a pool of connections per
// node, a quarter of them writers that each commit whatever has queued up for them as one
// transaction (as the SQLite writer does), the rest for reads. A write may name its first
// statement apart: a batch sends those of its writes together with its BEGIN, so that a batch
// of simple writes costs two round trips (that and the COMMIT) instead of one per write.
// Another quarter sends the reads of one statement each in batches too (PgBatchedReads). Each write names the account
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

#include "server/webapi/store/PgBatchedReads.h"
#include "server/webapi/store/PgConnection.h"
#include "server/webapi/store/Store.h"
#include "server/webapi/store/WriteQueue.h"

namespace server::webapi {

// A write: its first statement (none when sql is null), then what runs on its rows.
struct PgWrite {
    const char* sql = nullptr;
    PgParams params;
    std::function<StoreStatus(PgConnection&, const PgResult&)> then;
};

class PgDatabase {
public:
    using WriteJob = std::function<StoreStatus(PgConnection&)>;
    using Queue = WriteQueue<PgConnection, PgWrite>;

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
    // The same, with its first statement sent together with the rest of its batch's; `then`
    // takes its rows (and may run more statements).
    StoreStatus Write(const std::string& account, const char* sql, PgParams params,
                      std::function<StoreStatus(PgConnection&, const PgResult&)> then);
    // Runs the read on a connection of the pool; a failure is logged and gives false.
    bool Read(const std::function<void(PgConnection&)>& read);
    // A read of one statement, sent with others' in one round trip; take gets its rows.
    bool ReadOne(const char* sql, PgParams params, std::function<void(const PgResult&)> take);

    // Whether the last attempt reached the server.
    bool Reachable() const { return _reachable; }
    long BatchesCommitted() const;

private:
    void WriterLoop(Queue& queue);
    void RunBatch(PgConnection& c, Queue::Batch& batch, std::vector<StoreStatus>& results);
    bool RunTogether(PgConnection& c, Queue::Batch& batch, std::vector<StoreStatus>& results);
    std::unique_ptr<PgConnection> Connect();
    void Failed(const std::exception& e);

    std::string _url;
    std::atomic<bool> _reachable{true};

    std::mutex _readMutex;
    std::condition_variable _readFree;
    std::vector<std::unique_ptr<PgConnection>> _readers;  // idle connections
    int _readersOpen = 0;
    int _readersMax;

    std::vector<std::unique_ptr<Queue>> _queues;  // one per writer
    std::vector<std::thread> _writers;
    std::unique_ptr<PgBatchedReads> _batchedReads;
};

}  // namespace server::webapi
