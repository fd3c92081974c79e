#pragma once
// Threads for work that may block (a store write waits for its commit): up to `maxThreads`
// run queued tasks in order. A thread is started only when a task finds no idle one, and
// ends after `idleSeconds` without work, so an idle server keeps none.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace server::webapi {

class TaskPool {
public:
    TaskPool(int maxThreads, double idleSeconds);
    ~TaskPool();  // runs what is queued and waits until every thread has ended
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    void Post(std::function<void()> task);
    int Threads() const;

private:
    void Loop();

    mutable std::mutex _mutex;
    std::condition_variable _ready;
    std::deque<std::function<void()>> _queue;
    const int _maxThreads;
    const double _idleSeconds;
    int _threads = 0;
    int _idle = 0;
    bool _stopping = false;
    std::condition_variable _allDone;
};

}  // namespace server::webapi
