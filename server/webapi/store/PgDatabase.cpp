#include "server/webapi/store/PgDatabase.h"

#include <algorithm>
#include <stdexcept>

#include "common/Log.h"
#include "server/webapi/store/PgConnection.h"
#include "server/webapi/store/StoreFigures.h"

namespace server::webapi {

namespace {
// As the SQLite writer's batches.
constexpr size_t kMaxBatch = 256;
constexpr size_t kMaxQueue = 4096;
constexpr char kBegin[] = "BEGIN";

// Runs fn in a transaction; false (rolled back) when anything in it fails.
template <class Fn>
bool InTransaction(PgConnection& c, Fn&& fn)
{
    if (!c.Exec("BEGIN")) return false;
    try {
        fn();
    } catch (const std::exception& e) {
        common::Log::Error(std::string("store write failed: ") + e.what());
        c.Exec("ROLLBACK");
        return false;
    }
    if (c.Exec("COMMIT")) return true;
    common::Log::Error("store commit failed: " + c.Error());
    c.Exec("ROLLBACK");
    return false;
}
}  // namespace

PgDatabase::PgDatabase(const std::string& url, int connections, const std::function<void(PgConnection&)>& prepare)
    : _url(url)
{
    connections = std::max(3, connections);
    const int writers = std::max(1, connections / 4);
    const int batchedReaders = std::max(1, connections / 4);
    _readersMax = connections - writers - batchedReaders;
    auto first = std::make_unique<PgConnection>(_url);
    prepare(*first);
    _readers.push_back(std::move(first));
    _readersOpen = 1;
    for (int i = 0; i < writers; ++i) _queues.push_back(std::make_unique<Queue>(kMaxBatch, kMaxQueue));
    for (auto& q : _queues) _writers.emplace_back([this, &q = *q] { WriterLoop(q); });
    _batchedReads = std::make_unique<PgBatchedReads>(
        batchedReaders, [this] { return Connect(); }, [this](const std::exception& e) { Failed(e); });
}

PgDatabase::~PgDatabase()
{
    _batchedReads.reset();
    for (auto& q : _queues) q->Stop();
    for (auto& t : _writers) t.join();
}

std::unique_ptr<PgConnection> PgDatabase::Connect()
{
    auto c = std::make_unique<PgConnection>(_url);
    // A wait in a circle the order of the batch does not prevent (a kill's two accounts, say)
    // ends here rather than after the server's deadlock check; the batch's writes then run
    // one by one.
    if (!c->Exec("SET lock_timeout = '200ms'")) throw std::runtime_error(c->Error());
    if (!_reachable.exchange(true)) common::Log::Info("the store is reachable again");
    return c;
}

void PgDatabase::Failed(const std::exception& e)
{
    if (_reachable.exchange(false)) common::Log::Error(std::string("the store is unreachable: ") + e.what());
}

StoreStatus PgDatabase::Write(const std::string& account, WriteJob job)
{
    return Write(account, nullptr, {}, [job = std::move(job)](PgConnection& c, const PgResult&) { return job(c); });
}

StoreStatus PgDatabase::Write(const std::string& account, const char* sql, PgParams params,
                              std::function<StoreStatus(PgConnection&, const PgResult&)> then)
{
    const size_t writer = account.empty() ? 0 : std::hash<std::string>{}(account) % _queues.size();
    // Every node's writers lock accounts in the order of their names, so that two nodes'
    // batches never wait for each other in a circle.
    return _queues[writer]->Submit(PgWrite{sql, std::move(params), std::move(then)}, account);
}

long PgDatabase::BatchesCommitted() const
{
    long n = 0;
    for (const auto& q : _queues) n += q->Batches();
    return n;
}

void PgDatabase::WriterLoop(Queue& queue)
{
    std::unique_ptr<PgConnection> c;
    Queue::Batch batch;
    while (queue.Take(batch)) {
        std::vector<StoreStatus> results(batch.size(), StoreStatus::Failed);
        try {
            if (!c || !c->Usable()) c = Connect();
            RunBatch(*c, batch, results);
            if (!c->Usable()) throw std::runtime_error(c->Error());
        } catch (const std::exception& e) {
            Failed(e);
        }
        queue.Finish(batch, results);
    }
}

namespace {
StoreStatus RunAlone(PgConnection& c, const PgWrite& w)
{
    return w.then(c, w.sql ? c.Run(w.sql, w.params) : PgResult());
}
}  // namespace

bool PgDatabase::RunTogether(PgConnection& c, Queue::Batch& batch, std::vector<StoreStatus>& results)
{
    try {
        // The writes in the batch's order: each run of first statements goes in one round
        // trip (the first with the BEGIN), then their `then`s; a write without one runs alone.
        // A `then` that runs after later writes' statements sees them, as any later write
        // would, and only reads or changes rows its own statement has locked.
        bool begun = false;
        for (size_t i = 0; i < batch.size();) {
            std::vector<PgStatement> together;
            if (!begun) together.push_back({kBegin, nullptr});
            size_t end = i;
            for (; end < batch.size() && batch[end]->job.sql; ++end)
                together.push_back({batch[end]->job.sql, &batch[end]->job.params});
            if (!together.empty()) {
                const std::vector<PgResult> rows = c.RunTogether(together);
                const size_t first = rows.size() - (end - i);
                for (size_t k = i; k < end; ++k) results[k] = batch[k]->job.then(c, rows[first + k - i]);
                begun = true;
            }
            if (end < batch.size()) {
                results[end] = RunAlone(c, batch[end]->job);
                ++end;
            }
            i = end;
        }
        if (c.Exec("COMMIT")) return true;
        common::Log::Error("store commit failed: " + c.Error());
    } catch (const std::exception& e) {
        common::Log::Error(std::string("store write failed: ") + e.what());
    }
    if (c.Usable()) c.Exec("ROLLBACK");
    return false;
}

void PgDatabase::RunBatch(PgConnection& c, Queue::Batch& batch, std::vector<StoreStatus>& results)
{
    if (RunTogether(c, batch, results)) return;
    // One write that failed (a lost race with another node, say) aborts the whole
    // transaction: every write then runs alone, so that only its own caller hears of it.
    std::fill(results.begin(), results.end(), StoreStatus::Failed);
    if (batch.size() == 1 || !c.Usable()) return;
    for (size_t i = 0; i < batch.size() && c.Usable(); ++i) {
        StoreStatus s = StoreStatus::Failed;
        if (InTransaction(c, [&] { s = RunAlone(c, batch[i]->job); })) results[i] = s;
    }
}

bool PgDatabase::ReadOne(const char* sql, PgParams params, std::function<void(const PgResult&)> take)
{
    return _batchedReads->Run(PgRead{sql, std::move(params), std::move(take)});
}

bool PgDatabase::Read(const std::function<void(PgConnection&)>& read)
{
    std::unique_ptr<PgConnection> c;
    bool ok = false;
    try {
        const auto asked = StoreFigures::Clock::now();
        {
            std::unique_lock lock(_readMutex);
            _readFree.wait(lock, [&] { return !_readers.empty() || _readersOpen < _readersMax; });
            if (!_readers.empty()) {
                c = std::move(_readers.back());
                _readers.pop_back();
            } else {
                ++_readersOpen;
            }
        }
        StoreFigures::Waited(StoreCall::Read, asked);
        if (!c || !c->Usable()) c = Connect();
        read(*c);
        ok = true;
    } catch (const std::exception& e) {
        if (c && c->Usable()) {
            common::Log::Error(std::string("store read failed: ") + e.what());
            c->Exec("ROLLBACK");  // in case the read had begun one
        } else
            Failed(e);
        if (c && !c->Usable()) c.reset();
        StoreFigures::Failed(StoreCall::Read);
    }
    std::lock_guard lock(_readMutex);
    if (c)
        _readers.push_back(std::move(c));
    else
        --_readersOpen;
    _readFree.notify_one();
    return ok;
}

}  // namespace server::webapi
