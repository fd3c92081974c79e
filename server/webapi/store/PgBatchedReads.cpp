#include "server/webapi/store/PgBatchedReads.h"

#include "common/Log.h"

namespace server::webapi {

namespace {
constexpr size_t kMaxBatch = 256;
constexpr size_t kMaxQueue = 4096;

// Gives the rows to the read; a read that cannot take them has failed alone.
StoreStatus Take(const PgRead& read, const PgResult& rows)
{
    try {
        read.take(rows);
        return StoreStatus::Ok;
    } catch (const std::exception& e) {
        common::Log::Error(std::string("store read failed: ") + e.what());
        return StoreStatus::Failed;  // counted with the batch
    }
}
}  // namespace

PgBatchedReads::PgBatchedReads(int connections, Connect connect, Failed failed)
    : _connect(std::move(connect)), _failed(std::move(failed)), _queue(kMaxBatch, kMaxQueue, StoreCall::Read)
{
    for (int i = 0; i < connections; ++i) _threads.emplace_back([this] { Loop(); });
}

PgBatchedReads::~PgBatchedReads()
{
    _queue.Stop();
    for (auto& t : _threads) t.join();
}

bool PgBatchedReads::Run(PgRead read) { return _queue.Submit(std::move(read)) == StoreStatus::Ok; }

void PgBatchedReads::Loop()
{
    std::unique_ptr<PgConnection> c;
    Queue::Batch batch;
    while (_queue.Take(batch)) {
        std::vector<StoreStatus> results(batch.size(), StoreStatus::Failed);
        try {
            if (!c || !c->Usable()) c = _connect();
            std::vector<PgStatement> together;
            for (const auto& p : batch) together.push_back({p->job.sql, &p->job.params});
            std::vector<PgResult> rows;
            try {
                rows = c->RunTogether(together);
            } catch (const std::exception& e) {
                if (!c->Usable()) throw;
                // One read failed and the server skipped those after it: each goes alone.
                common::Log::Error(std::string("store read failed: ") + e.what());
                for (size_t i = 0; i < batch.size() && c->Usable(); ++i) {
                    try {
                        results[i] = Take(batch[i]->job, c->Run(batch[i]->job.sql, batch[i]->job.params));
                    } catch (const std::exception& alone) {
                        common::Log::Error(std::string("store read failed: ") + alone.what());
                    }
                }
            }
            for (size_t i = 0; i < rows.size(); ++i) results[i] = Take(batch[i]->job, rows[i]);
            if (!c->Usable()) throw std::runtime_error(c->Error());
        } catch (const std::exception& e) {
            _failed(e);
        }
        _queue.Finish(batch, results);
    }
}

}  // namespace server::webapi
