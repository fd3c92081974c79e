/*
 * Turns an expired wait into a recorded test failure and an immediate end of the process.
 */
#include "tests/integration/Deadline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/integration/ProcessHarness.h"

namespace testing_support {

void Stuck(const std::string& what)
{
    ADD_FAILURE() << what << ": still waiting after " << kJobDeadline.count()
                  << " s; the program ends here rather than hang";
    KillChildren();
    std::fflush(stdout);
    std::fflush(stderr);
    // _Exit runs no destructors, which could block on the stuck thread; it need not flush stdio
    // either, hence the flushes above.
    std::_Exit(1);
}

void JoinWithin(std::thread& thread, std::future<void>& finished, const std::string& what)
{
    if (finished.wait_for(kJobDeadline) != std::future_status::ready) Stuck(what);
    thread.join();
}

}  // namespace testing_support
