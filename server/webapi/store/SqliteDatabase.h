#pragma once
// One SQLite file in WAL mode, shared by the SQLite store's parts: reads run on a small pool
// of connections; every write goes to one writer thread that commits whatever has queued up
// as one transaction.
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

class SqliteConnection;
class Statement;

class SqliteDatabase {
public:
    using WriteJob = WriteQueue<SqliteConnection>::Job;

    // Opens or creates the file and runs `prepare` (the schema) on the writer's connection
    // before any write. Throws std::runtime_error when either fails.
    SqliteDatabase(const std::string& path, int readConnections,
                   const std::function<void(SqliteConnection&)>& prepare);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs the job in the writer's next batch and returns its status once the batch is durable.
    StoreStatus Write(WriteJob job);

    class ReadLease;
    ReadLease Lease();
    // Runs a read: bind(statement) sets its parameters, row(statement) takes each row; a
    // failure is logged and leaves what was read.
    void ReadRows(const char* sql, const std::function<void(Statement&)>& bind,
                  const std::function<void(const Statement&)>& row);
    // A read of one row: take(statement) gets it; NotFound when there is none, Failed (logged)
    // when the store failed.
    StoreStatus ReadOne(const char* sql, const std::function<void(Statement&)>& bind,
                        const std::function<void(const Statement&)>& take);

    long BatchesCommitted() const { return _queue.Batches(); }

private:
    void RunBatch(WriteQueue<SqliteConnection>::Batch& batch);

    std::string _path;
    std::unique_ptr<SqliteConnection> _writer;

    std::mutex _readMutex;
    std::condition_variable _readFree;
    std::vector<std::unique_ptr<SqliteConnection>> _readers;  // idle connections
    int _readersOpen = 0;
    int _readersMax;

    WriteQueue<SqliteConnection> _queue;
    std::thread _writerThread;
};

}  // namespace server::webapi
