#include "server/webapi/store/PgDatabase.h"

#include <algorithm>
#include <stdexcept>

#include "common/Log.h"
#include "server/webapi/store/PgConnection.h"

namespace server::webapi {

namespace {
// As the SQLite writer's batches.
constexpr size_t kMaxBatch = 256;
constexpr size_t kMaxQueue = 4096;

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
    connections = std::max(2, connections);
    const int writers = std::max(1, connections / 4);
    _readersMax = connections - writers;
    auto first = std::make_unique<PgConnection>(_url);
    prepare(*first);
    _readers.push_back(std::move(first));
    _readersOpen = 1;
    for (int i = 0; i < writers; ++i) _queues.push_back(std::make_unique<WriteQueue<PgConnection>>(kMaxBatch, kMaxQueue));
    for (auto& q : _queues) _writers.emplace_back([this, &q = *q] { WriterLoop(q); });
}

PgDatabase::~PgDatabase()
{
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
    const size_t writer = account.empty() ? 0 : std::hash<std::string>{}(account) % _queues.size();
    // Every node's writers lock accounts in the order of their names, so that two nodes'
    // batches never wait for each other in a circle.
    return _queues[writer]->Submit(std::move(job), account);
}

long PgDatabase::BatchesCommitted() const
{
    long n = 0;
    for (const auto& q : _queues) n += q->Batches();
    return n;
}

void PgDatabase::WriterLoop(WriteQueue<PgConnection>& queue)
{
    std::unique_ptr<PgConnection> c;
    WriteQueue<PgConnection>::Batch batch;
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

void PgDatabase::RunBatch(PgConnection& c, WriteQueue<PgConnection>::Batch& batch, std::vector<StoreStatus>& results)
{
    if (InTransaction(c, [&] {
            for (size_t i = 0; i < batch.size(); ++i) results[i] = batch[i]->job(c);
        }))
        return;
    // One write that failed (a lost race with another node, say) aborts the whole
    // transaction: every write then runs alone, so that only its own caller hears of it.
    std::fill(results.begin(), results.end(), StoreStatus::Failed);
    if (batch.size() == 1) return;
    for (size_t i = 0; i < batch.size() && c.Usable(); ++i) {
        StoreStatus s = StoreStatus::Failed;
        if (InTransaction(c, [&] { s = batch[i]->job(c); })) results[i] = s;
    }
}

bool PgDatabase::Read(const std::function<void(PgConnection&)>& read)
{
    std::unique_ptr<PgConnection> c;
    bool ok = false;
    try {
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
