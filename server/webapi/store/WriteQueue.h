#pragma once
// Writes from many request threads, taken in batches by the store's writer threads: each
// batch commits as one transaction, and each caller returns once its batch is durable. One
// commit for many writes is what keeps the write rate up when every commit waits for the disk.
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/webapi/store/Store.h"
#include "server/webapi/store/StoreFigures.h"

namespace server::webapi {

// Job: one write on a writer's connection, inside the batch's transaction; its status is the
// caller's answer (a store may describe its writes in a richer type of its own).
template <class Connection, class JobType = std::function<StoreStatus(Connection&)>>
class WriteQueue {
public:
    using Job = JobType;
    struct Pending {
        Job job;
        std::string order;
        std::promise<StoreStatus> done;
        StoreFigures::Clock::time_point queued;
    };
    using Batch = std::vector<std::unique_ptr<Pending>>;

    // call: what the queue's jobs are counted as in the store's figures.
    WriteQueue(size_t maxBatch, size_t maxQueue, StoreCall call = StoreCall::Write)
        : _maxBatch(maxBatch), _maxQueue(maxQueue), _call(call)
    {
        StoreFigures::Show();
    }

    // Queues the job and waits for its batch; Failed once the queue stops. A batch runs its
    // jobs in the order of `order` (ties as they came): writers that each take row locks in
    // that one order never wait for each other in a circle.
    StoreStatus Submit(Job job, std::string order = {})
    {
        auto pending = std::make_unique<Pending>();
        pending->job = std::move(job);
        pending->order = std::move(order);
        pending->queued = StoreFigures::Clock::now();
        auto result = pending->done.get_future();
        {
            std::unique_lock lock(_mutex);
            _space.wait(lock, [&] { return _queue.size() < _maxQueue || _stopping; });
            if (_stopping) return StoreStatus::Failed;
            _queue.push_back(std::move(pending));
        }
        _ready.notify_one();
        return result.get();
    }

    // A writer's next batch; false once the queue is stopped and empty.
    bool Take(Batch& batch)
    {
        batch.clear();
        {
            std::unique_lock lock(_mutex);
            _ready.wait(lock, [&] { return !_queue.empty() || _stopping; });
            if (_queue.empty()) return false;
            size_t n = std::min(_queue.size(), _maxBatch);
            batch.assign(std::make_move_iterator(_queue.begin()), std::make_move_iterator(_queue.begin() + n));
            _queue.erase(_queue.begin(), _queue.begin() + n);
        }
        for (const auto& p : batch) StoreFigures::Waited(_call, p->queued);
        std::stable_sort(batch.begin(), batch.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
        _space.notify_all();
        return true;
    }

    // Answers each caller of the batch.
    void Finish(Batch& batch, const std::vector<StoreStatus>& results)
    {
        {
            std::lock_guard lock(_mutex);
            ++_batches;
        }
        for (size_t i = 0; i < batch.size(); ++i) {
            if (results[i] == StoreStatus::Failed) StoreFigures::Failed(_call);
            batch[i]->done.set_value(results[i]);
        }
        batch.clear();
    }

    // Writers finish what is queued, then Take answers false.
    void Stop()
    {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _ready.notify_all();
        _space.notify_all();
    }

    long Batches() const
    {
        std::lock_guard lock(_mutex);
        return _batches;
    }

private:
    const size_t _maxBatch;
    const size_t _maxQueue;
    const StoreCall _call;
    mutable std::mutex _mutex;
    std::condition_variable _ready;
    std::condition_variable _space;
    Batch _queue;
    bool _stopping = false;
    long _batches = 0;
};

}  // namespace server::webapi
