// The typed room calls and the table they come from.
#include <gtest/gtest.h>

#include "common/RemoteCalls.h"

using namespace common;

TEST(RoomCalls, StructsTravelAsTheTableDeclares)
{
    rpc::Shoot shoot{2, 3, 1, -5, int64_t(1) << 40, 120};
    const ValueList values = rpc::Values(shoot);
    EXPECT_EQ(values, (ValueList{int16_t(2), int16_t(3), int16_t(1), int64_t(-5), int64_t(1) << 40, int16_t(120)}));
    const RemoteCall* row = RemoteCallAt(rpc::Shoot::kIndex);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->name, rpc::Shoot::kName);
    EXPECT_EQ(FindRemoteCall("RPCShoot"), rpc::Shoot::kIndex);
    EXPECT_TRUE(ArgumentsMatch(*row, values));
    EXPECT_EQ(row->targets, TargetBit(rpc::Shoot::kTarget));

    auto back = rpc::From<rpc::Shoot>(values);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->shotID, 3);
    EXPECT_EQ(back->playerdata, int64_t(1) << 40);
    // Values of other types, or another count, are not the call.
    EXPECT_FALSE(rpc::From<rpc::Shoot>({int16_t(2)}));
    EXPECT_FALSE(rpc::From<rpc::Jump>({int32_t(2)}));
    EXPECT_TRUE(rpc::From<rpc::SyncItemBox>({std::vector<int16_t>{1}, std::vector<int16_t>{}}));
}

TEST(RoomCalls, RangesBoundOnlyTheNumbersDeclared)
{
    const RemoteCall& state = *RemoteCallAt(rpc::ChangeState::kIndex);
    struct Case {
        int16_t stateID;
        bool inRange;
    };
    for (Case c : {Case{0, true}, Case{4, true}, Case{-1, false}, Case{5, false}})
        EXPECT_EQ(ArgumentsInRange(state, rpc::Values(rpc::ChangeState{1, c.stateID, -7})), c.inRange) << c.stateID;
    // No range declared: any value.
    EXPECT_TRUE(ArgumentsInRange(*RemoteCallAt(rpc::Dead::kIndex), rpc::Values(rpc::Dead{1, -32768})));
    EXPECT_EQ(RemoteCallAt(rpc::Dead::kIndex)->ranges.size(), 2u);
}
