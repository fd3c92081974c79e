#pragma once
// An EventLoop on poll(2) alone, for a program or test that has no ENet host: it runs on
// the thread that calls Run or RunUntil.
#include <atomic>
#include <functional>

#include "server/directory/LoopWatches.h"

namespace server {

class PollLoop : public EventLoop {
public:
    PollLoop();
    ~PollLoop() override;
    PollLoop(const PollLoop&) = delete;
    PollLoop& operator=(const PollLoop&) = delete;

    void Watch(int fd, bool read, bool write, Ready onReady) override { _watches.Watch(fd, read, write, std::move(onReady)); }
    void Unwatch(int fd) override { _watches.Unwatch(fd); }
    TimerId At(double when, std::function<void()> due) override { return _watches.At(when, std::move(due)); }
    void Cancel(TimerId timer) override { _watches.Cancel(timer); }

    // Runs until Stop.
    void Run();
    // Runs until `done` holds (checked after every round) or `seconds` have passed; says
    // whether it held.
    bool RunUntil(const std::function<bool()>& done, double seconds);
    // Safe from any thread.
    void Stop();

private:
    void Round(double until);

    LoopWatches _watches;
    int _wakeFd = -1;
    std::atomic<bool> _stop{false};
};

}  // namespace server
