/*
 * Runs one engine on a dedicated thread and hands it one job at a time. Post stores a job and sets
 * _busy, Loop runs it with the mutex released and clears _busy, and Wait blocks until then. An
 * exception from a job is kept in _error and thrown again, once, by the caller's next Wait.
 */
#include "tests/integration/ClientThread.h"

namespace testing_support {

ClientThread::ClientThread(engine::EngineOptions options)
{
    // Set before the thread exists, so that Wait cannot return until Loop has tried to make the
    // engine.
    _busy = true;
    _thread = std::thread([this, options = std::move(options)]() mutable { Loop(std::move(options)); });
    Wait();
}

ClientThread::~ClientThread()
{
    {
        // Under the lock, the flag cannot change between Loop's check and its sleep, which would
        // lose the wake-up.
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _cv.notify_all();
    _thread.join();
}

void ClientThread::Loop(engine::EngineOptions options)
{
    try {
        _engine = std::make_unique<engine::ClientEngine>(std::move(options));
    } catch (...) {
        _error = std::current_exception();
    }
    std::unique_lock lock(_mutex);
    _busy = false;
    _cv.notify_all();
    for (;;) {
        _cv.wait(lock, [this] { return _stop || _job; });
        if (_stop) break;
        auto job = std::move(_job);
        _job = nullptr;
        lock.unlock();
        try {
            job();
        } catch (...) {
            _error = std::current_exception();
        }
        lock.lock();
        _busy = false;
        _cv.notify_all();
    }
    lock.unlock();
    // The engine goes on the thread it was made on.
    _engine.reset();
}

void ClientThread::Post(std::function<void()> job)
{
    std::unique_lock lock(_mutex);
    _cv.wait(lock, [this] { return !_busy; });
    _job = std::move(job);
    _busy = true;
    _cv.notify_all();
}

void ClientThread::Wait()
{
    std::unique_lock lock(_mutex);
    _cv.wait(lock, [this] { return !_busy; });
    if (_error) std::rethrow_exception(std::exchange(_error, nullptr));
}

void ClientThread::StartFrame()
{
    Post([this] { _engine->Step(kFrame); });
}

void ClientThread::Frames(int n)
{
    for (int i = 0; i < n; ++i) {
        StartFrame();
        Wait();
    }
}

void StepAll(const std::vector<ClientThread*>& clients)
{
    // All frames are started before the first wait; with both in one loop the clients would step
    // one after another.
    for (ClientThread* c : clients) c->StartFrame();
    for (ClientThread* c : clients) c->Wait();
}

}  // namespace testing_support
