#pragma once
// The book-keeping behind an EventLoop: the watched descriptors and the timers, turned into
// poll(2) entries and dispatched from poll's answer. Callbacks may watch, unwatch, set and
// cancel timers while they run.
#include <poll.h>

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "server/directory/EventLoop.h"

namespace server {

class LoopWatches {
public:
    void Watch(int fd, bool read, bool write, EventLoop::Ready onReady);
    void Unwatch(int fd);
    EventLoop::TimerId At(double when, std::function<void()> due);
    void Cancel(EventLoop::TimerId timer);

    // Appends an entry per watched descriptor; Dispatch takes the same entries back.
    void AppendPollFds(std::vector<pollfd>& fds);
    // Calls the watches whose entries (from AppendPollFds, at `first` on) say they are ready.
    void Dispatch(const std::vector<pollfd>& fds, size_t first);
    // When the earliest timer is due (infinity when none).
    double NextTimer() const;
    // Runs every timer due at `now`.
    void RunDue(double now);
    bool Empty() const { return _watches.empty() && _timers.empty(); }

private:
    struct Watched {
        bool read = false, write = false;
        uint64_t generation = 0;
        EventLoop::Ready onReady;
    };
    std::unordered_map<int, Watched> _watches;
    std::vector<uint64_t> _polled;  // the generation of each entry AppendPollFds made
    uint64_t _nextGeneration = 1;
    // By due time, then by id so that timers set for one moment run in the order set.
    std::map<std::pair<double, EventLoop::TimerId>, std::function<void()>> _timers;
    std::unordered_map<EventLoop::TimerId, double> _timerWhen;
    EventLoop::TimerId _nextTimer = 1;
};

}  // namespace server
