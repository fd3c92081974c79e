#pragma once
// What a wait that would never end becomes: a readable failure, the child servers killed and
// the test program ended at once, instead of a run that hangs until its timeout.
#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace testing_support {

// How long a client thread may take to finish a job handed to it between two frames; far
// more than any frame takes, even on a loaded machine.
inline constexpr std::chrono::seconds kJobDeadline{120};

// Fails the running test with what got stuck, kills the child processes and exits.
[[noreturn]] void Stuck(const std::string& what);

// The job's result, or Stuck when it has not finished by the deadline.
template <class R> R Await(std::future<R>& result, const std::string& what)
{
    if (result.wait_for(kJobDeadline) != std::future_status::ready) Stuck(what);
    return result.get();
}

// Waits for a thread's end (it has been told to stop), or Stuck.
void JoinWithin(std::thread& thread, std::future<void>& finished, const std::string& what);

}  // namespace testing_support
