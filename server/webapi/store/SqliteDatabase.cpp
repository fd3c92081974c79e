#include "server/webapi/store/SqliteDatabase.h"

#include <sqlite3.h>

#include "common/Log.h"
#include "server/webapi/store/SqliteConnection.h"
#include "server/webapi/store/SqliteReadLease.h"
#include "server/webapi/store/StoreFigures.h"

namespace server::webapi {

namespace {
// Small enough that a batch commits in well under a millisecond, large enough that 64
// waiting writers fit in one.
constexpr size_t kMaxBatch = 256;
constexpr size_t kMaxQueue = 4096;
}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path, int readConnections,
                               const std::function<void(SqliteConnection&)>& prepare)
    : _path(path), _readersMax(std::max(1, readConnections)), _queue(kMaxBatch, kMaxQueue)
{
    _writer = std::make_unique<SqliteConnection>(_path);
    prepare(*_writer);
    _writerThread = std::thread([this] {
        WriteQueue<SqliteConnection>::Batch batch;
        while (_queue.Take(batch)) RunBatch(batch);
    });
}

SqliteDatabase::~SqliteDatabase()
{
    _queue.Stop();
    if (_writerThread.joinable()) _writerThread.join();
}

SqliteDatabase::ReadLease SqliteDatabase::Lease()
{
    const auto asked = StoreFigures::Clock::now();
    std::unique_lock lock(_readMutex);
    for (;;) {
        if (!_readers.empty()) {
            auto conn = std::move(_readers.back());
            _readers.pop_back();
            lock.unlock();
            StoreFigures::Waited(StoreCall::Read, asked);
            return ReadLease(*this, std::move(conn));
        }
        if (_readersOpen < _readersMax) {
            ++_readersOpen;
            lock.unlock();
            StoreFigures::Waited(StoreCall::Read, asked);
            try {
                return ReadLease(*this, std::make_unique<SqliteConnection>(_path));
            } catch (...) {
                std::lock_guard again(_readMutex);
                --_readersOpen;
                throw;
            }
        }
        _readFree.wait(lock);
    }
}

StoreStatus SqliteDatabase::Write(WriteJob job) { return _queue.Submit(std::move(job)); }

void SqliteDatabase::RunBatch(WriteQueue<SqliteConnection>::Batch& batch)
{
    std::vector<StoreStatus> results(batch.size(), StoreStatus::Failed);
    if (_writer->Exec("BEGIN IMMEDIATE")) {
        for (size_t i = 0; i < batch.size(); ++i) {
            try {
                results[i] = batch[i]->job(*_writer);
            } catch (const std::exception& e) {
                common::Log::Error(std::string("store write failed: ") + e.what());
                results[i] = StoreStatus::Failed;
            }
        }
        if (!_writer->Exec("COMMIT")) {
            common::Log::Error(std::string("store commit failed: ") + _writer->Error());
            _writer->Exec("ROLLBACK");
            for (auto& r : results) r = StoreStatus::Failed;
        }
    } else {
        common::Log::Error(std::string("store cannot begin: ") + _writer->Error());
    }
    _queue.Finish(batch, results);
}

void SqliteDatabase::ReadRows(const char* sql, const std::function<void(Statement&)>& bind,
                              const std::function<void(const Statement&)>& row)
{
    try {
        auto c = Lease();
        auto st = c->Prepare(sql);
        bind(st);
        while (st.Step() == SQLITE_ROW) row(st);
    } catch (const std::exception& e) {
        StoreFigures::ReadFailed(e);
    }
}

StoreStatus SqliteDatabase::ReadOne(const char* sql, const std::function<void(Statement&)>& bind,
                                    const std::function<void(const Statement&)>& take)
{
    try {
        auto c = Lease();
        auto st = c->Prepare(sql);
        bind(st);
        const int rc = st.Step();
        if (rc == SQLITE_ROW) {
            take(st);
            return StoreStatus::Ok;
        }
        return rc == SQLITE_DONE ? StoreStatus::NotFound : StoreStatus::Failed;
    } catch (const std::exception& e) {
        StoreFigures::ReadFailed(e);
        return StoreStatus::Failed;
    }
}

}  // namespace server::webapi
