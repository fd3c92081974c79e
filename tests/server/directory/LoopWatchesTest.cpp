#include "server/directory/LoopWatches.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

using server::LoopWatches;

TEST(LoopWatches, TimersRunInOrderOnceAndMayBeCancelledByEachOther)
{
    LoopWatches w;
    std::string ran;
    server::EventLoop::TimerId b = 0;
    w.At(2.0, [&] { ran += 'c'; });
    w.At(1.0, [&] {
        ran += 'a';
        w.Cancel(b);
        // Due at once, but set during this round: it waits for the next.
        w.At(0.5, [&] { ran += 'n'; });
    });
    b = w.At(1.0, [&] { ran += 'b'; });
    w.At(1.5, [&] { ran += 'd'; });
    EXPECT_EQ(w.NextTimer(), 1.0);
    w.RunDue(1.5);
    EXPECT_EQ(ran, "ad");
    w.RunDue(1.5);
    EXPECT_EQ(ran, "adn");
    w.RunDue(10);
    EXPECT_EQ(ran, "adnc");
    EXPECT_TRUE(w.Empty());
}

TEST(LoopWatches, AWatchReplacedOrDroppedDuringARoundIsNotCalledWithStaleReadiness)
{
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    ASSERT_EQ(write(p[1], "x", 1), 1);
    LoopWatches w;
    int calls = 0;
    w.Watch(p[0], true, false, [&](bool readable, bool) {
        ++calls;
        EXPECT_TRUE(readable);
        w.Unwatch(p[0]);
    });
    std::vector<pollfd> fds;
    w.AppendPollFds(fds);
    ASSERT_EQ(poll(fds.data(), fds.size(), 0), 1);
    w.Dispatch(fds, 0);
    EXPECT_EQ(calls, 1);
    w.Dispatch(fds, 0);  // the same answer again: nothing is watched any more
    EXPECT_EQ(calls, 1);
    close(p[0]);
    close(p[1]);
}
