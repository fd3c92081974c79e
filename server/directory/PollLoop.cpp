#include "server/directory/PollLoop.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace server {

PollLoop::PollLoop()
{
    _wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (_wakeFd < 0) throw std::runtime_error("cannot make the loop's wake-up descriptor");
}

PollLoop::~PollLoop() { ::close(_wakeFd); }

void PollLoop::Stop()
{
    _stop = true;
    const uint64_t one = 1;
    (void)!::write(_wakeFd, &one, sizeof one);
}

void PollLoop::Round(double until)
{
    std::vector<pollfd> fds{{_wakeFd, POLLIN, 0}};
    _watches.AppendPollFds(fds);
    const double wake = std::min(until, _watches.NextTimer());
    int timeoutMs = -1;
    if (std::isfinite(wake)) timeoutMs = static_cast<int>(std::clamp(std::ceil((wake - Now()) * 1000), 0.0, 3.6e6));
    if (::poll(fds.data(), fds.size(), timeoutMs) > 0) {
        uint64_t drained;
        if (fds[0].revents)
            while (::read(_wakeFd, &drained, sizeof drained) > 0) {
            }
        _watches.Dispatch(fds, 1);
    }
    _watches.RunDue(Now());
}

void PollLoop::Run()
{
    while (!_stop) Round(std::numeric_limits<double>::infinity());
    _stop = false;
}

bool PollLoop::RunUntil(const std::function<bool()>& done, double seconds)
{
    const double until = Now() + seconds;
    while (!done()) {
        if (_stop || Now() >= until) {
            _stop = false;
            return done();
        }
        Round(until);
    }
    return true;
}

}  // namespace server
