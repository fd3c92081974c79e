#include "server/webapi/http/TaskPool.h"

#include <chrono>
#include <thread>

#include "common/Log.h"

namespace server::webapi {

TaskPool::TaskPool(int maxThreads, double idleSeconds) : _maxThreads(std::max(1, maxThreads)), _idleSeconds(idleSeconds)
{
}

TaskPool::~TaskPool()
{
    std::unique_lock lock(_mutex);
    _stopping = true;
    _ready.notify_all();
    _allDone.wait(lock, [&] { return _threads == 0; });
}

int TaskPool::Threads() const
{
    std::lock_guard lock(_mutex);
    return _threads;
}

void TaskPool::Post(std::function<void()> task)
{
    std::lock_guard lock(_mutex);
    _queue.push_back(std::move(task));
    if (static_cast<int>(_queue.size()) > _idle && _threads < _maxThreads) {
        ++_threads;
        ++_idle;  // counted idle until it takes a task, so that a burst starts no more than it needs
        // Detached: it counts itself out under the lock, and the destructor waits for that.
        std::thread([this] { Loop(); }).detach();
    }
    _ready.notify_one();
}

void TaskPool::Loop()
{
    std::unique_lock lock(_mutex);
    for (;;) {
        const bool woke = _ready.wait_for(lock, std::chrono::duration<double>(_idleSeconds),
                                          [&] { return _stopping || !_queue.empty(); });
        if (_queue.empty()) {
            if (!woke || _stopping) break;
            continue;
        }
        --_idle;
        auto task = std::move(_queue.front());
        _queue.pop_front();
        lock.unlock();
        try {
            task();
        } catch (const std::exception& e) {
            common::Log::Error(std::string("webapi: a task failed: ") + e.what());
        }
        lock.lock();
        ++_idle;
    }
    --_idle;
    --_threads;
    if (_threads == 0) _allDone.notify_all();
}

}  // namespace server::webapi
