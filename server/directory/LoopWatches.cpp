#include "server/directory/LoopWatches.h"

#include <chrono>
#include <limits>

namespace server {

double EventLoop::Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void LoopWatches::Watch(int fd, bool read, bool write, EventLoop::Ready onReady)
{
    Watched& w = _watches[fd];
    w.read = read;
    w.write = write;
    w.generation = _nextGeneration++;
    w.onReady = std::move(onReady);
}

void LoopWatches::Unwatch(int fd) { _watches.erase(fd); }

EventLoop::TimerId LoopWatches::At(double when, std::function<void()> due)
{
    const EventLoop::TimerId id = _nextTimer++;
    _timers.emplace(std::make_pair(when, id), std::move(due));
    _timerWhen.emplace(id, when);
    return id;
}

void LoopWatches::Cancel(EventLoop::TimerId timer)
{
    auto it = _timerWhen.find(timer);
    if (it == _timerWhen.end()) return;
    _timers.erase({it->second, timer});
    _timerWhen.erase(it);
}

void LoopWatches::AppendPollFds(std::vector<pollfd>& fds)
{
    _polled.clear();
    for (const auto& [fd, w] : _watches) {
        const short events = static_cast<short>((w.read ? POLLIN : 0) | (w.write ? POLLOUT : 0));
        fds.push_back({fd, events, 0});
        _polled.push_back(w.generation);
    }
}

void LoopWatches::Dispatch(const std::vector<pollfd>& fds, size_t first)
{
    for (size_t i = 0; i < _polled.size() && first + i < fds.size(); ++i) {
        const pollfd& p = fds[first + i];
        if (!p.revents) continue;
        auto it = _watches.find(p.fd);
        // Gone or replaced by an earlier callback of this round: its readiness is stale.
        if (it == _watches.end() || it->second.generation != _polled[i]) continue;
        const bool readable = (p.revents & (POLLIN | POLLERR | POLLHUP | POLLNVAL)) != 0;
        const bool writable = (p.revents & POLLOUT) != 0;
        EventLoop::Ready call = it->second.onReady;  // the callback may unwatch itself
        call(readable, writable);
    }
    _polled.clear();
}

double LoopWatches::NextTimer() const
{
    return _timers.empty() ? std::numeric_limits<double>::infinity() : _timers.begin()->first.first;
}

void LoopWatches::RunDue(double now)
{
    // Only the timers due when the round began: one that sets itself again for now waits
    // for the next round instead of spinning here, and one cancelled by another is skipped.
    std::vector<EventLoop::TimerId> due;
    for (auto it = _timers.begin(); it != _timers.end() && it->first.first <= now; ++it) due.push_back(it->first.second);
    for (EventLoop::TimerId id : due) {
        auto when = _timerWhen.find(id);
        if (when == _timerWhen.end()) continue;
        auto it = _timers.find({when->second, id});
        auto call = std::move(it->second);
        _timers.erase(it);
        _timerWhen.erase(when);
        call();
    }
}

}  // namespace server
