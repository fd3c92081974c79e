#include "server/webapi/LinkedNodes.h"

#include <gtest/gtest.h>

using server::webapi::LinkedNodes;

TEST(LinkedNodes, EachNodeKeepsItsLatestReportUntilItFallsSilent)
{
    LinkedNodes nodes;
    nodes.Heard("room", {"a:1", 3, 1, {{"決戦", 16, {"neko01"}}}}, 100);
    nodes.Heard("chat", {"a:2", 3, 2, {}}, 100);
    nodes.Heard("room", {"a:1", 5, 2, {}}, 102);  // the same node again: replaces
    auto live = nodes.Live(102);
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[1].service, "room");
    EXPECT_EQ(live[1].report.ccu, 5);
    EXPECT_EQ(live[1].heardAt, 102);

    EXPECT_EQ(nodes.Live(100 + LinkedNodes::kForgetSeconds).size(), 2u);
    live = nodes.Live(101 + LinkedNodes::kForgetSeconds);
    ASSERT_EQ(live.size(), 1u) << "the chat node has been silent too long";
    EXPECT_EQ(live[0].report.address, "a:1");
}
