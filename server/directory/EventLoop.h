#pragma once
// What a client of an outside service (Redis) needs from the loop it runs on: to be told
// when its descriptors are ready and when its timers are due, on the loop's own thread, so
// that it needs no thread of its own. The room and chat services' ENet host is one such
// loop; PollLoop is another, for programs and tests that have no ENet host.
#include <cstdint>
#include <functional>

namespace server {

class EventLoop {
public:
    using Ready = std::function<void(bool readable, bool writable)>;
    using TimerId = uint64_t;

    virtual ~EventLoop() = default;
    // Calls onReady when fd is readable (if read) or writable (if write); an error or hang-up
    // counts as readable. A second Watch of the same fd replaces the first.
    virtual void Watch(int fd, bool read, bool write, Ready onReady) = 0;
    virtual void Unwatch(int fd) = 0;
    // Calls `due` once at the steady time `when` (seconds, as Now()) or soon after.
    virtual TimerId At(double when, std::function<void()> due) = 0;
    virtual void Cancel(TimerId timer) = 0;
    static double Now();  // steady seconds
};

}  // namespace server
