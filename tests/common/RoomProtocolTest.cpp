#include "common/RoomProtocol.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace common;

namespace {

// Numbers are looked up by name, so the tests do not depend on the order of the call table.
uint16_t Method(const char* name) { return static_cast<uint16_t>(FindRemoteCall(name)); }

// The sender appears twice, as the entry's own field and as the call's first argument. The
// argument types must be exactly int16 and int64, because the table compares types without
// converting.
room::CallEntry Transform(int16_t sender, int64_t packed)
{
    return {sender, Method("RPCUpdateTransform"), CallTarget::Others, {sender, packed}};
}

// Keeps the low byte of each int, which lets the cases mix enum values, method numbers and
// literals without narrowing errors.
std::vector<uint8_t> Bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> out;
    for (int b : list) out.push_back(static_cast<uint8_t>(b));
    return out;
}

}  // namespace

TEST(RoomProtocol, CallsDeliveredRoundTripAsTheirEntriesBackToBack)
{
    room::CallsDelivered batch{{
        Transform(3, -(1ll << 60)),
        Transform(300, 7),  // a number past one varint byte
        {5, Method("RPCShoot"), CallTarget::All, {int16_t(5), int16_t(1), int16_t(-2), int64_t(9), int64_t(-9), int16_t(0)}},
        {1, Method("RPCSyncItem"), CallTarget::Player,
         {std::vector<int16_t>{1, 2}, std::vector<int16_t>{}, std::vector<int16_t>{3}, std::vector<int64_t>{4}}},
        {2, Method("RPCVote"), CallTarget::All, {false}},
    }};
    auto bytes = room::Encode(batch);
    auto back = room::Decode<room::CallsDelivered>(bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->calls.size(), batch.calls.size());
    for (size_t i = 0; i < batch.calls.size(); ++i) {
        EXPECT_EQ(back->calls[i].sender, batch.calls[i].sender) << i;
        EXPECT_EQ(back->calls[i].method, batch.calls[i].method) << i;
        EXPECT_EQ(back->calls[i].target, batch.calls[i].target) << i;
        EXPECT_EQ(back->calls[i].args, batch.calls[i].args) << i;
    }
    // The relay builds a batch by appending entries to the kind byte.
    std::vector<uint8_t> joined{static_cast<uint8_t>(room::Kind::CallsDelivered)};
    for (const auto& c : batch.calls) {
        auto entry = room::Encode(c);
        ASSERT_FALSE(entry.empty());
        joined.insert(joined.end(), entry.begin(), entry.end());
    }
    EXPECT_EQ(joined, bytes);
    // A transform entry carries no tags or count: smaller than the call delivered alone.
    const auto& t = batch.calls[0];
    EXPECT_LT(room::Encode(t).size() + 1, room::Encode(room::CallDelivered{t.sender, t.method, t.target, t.args}).size());
}

TEST(RoomProtocol, CallsDeliveredRefuseHostileBytes)
{
    const int kind = static_cast<int>(room::Kind::CallsDelivered);
    const int transform = Method("RPCUpdateTransform"), vote = Method("RPCVote"), syncItem = Method("RPCSyncItem");
    const auto good = room::Encode(room::CallsDelivered{{Transform(3, 1)}});
    ASSERT_TRUE(room::Decode<room::CallsDelivered>(good.data(), good.size()));
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(room::Decode<room::CallsDelivered>(good.data(), n)) << "truncated to " << n;

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    auto withTransformArgs = [](std::vector<uint8_t> head) {
        for (int b : {3, 0, 1, 0, 0, 0, 0, 0, 0, 0}) head.push_back(static_cast<uint8_t>(b));
        return head;
    };
    const Case cases[] = {
        {"no entry", Bytes({kind})},
        {"trailing byte", [&] { auto b = good; b.push_back(0); return b; }()},
        {"another kind", Bytes({static_cast<int>(room::Kind::CallDelivered), 3, transform, 1, 3, 0, 1, 0, 0, 0, 0, 0, 0, 0})},
        {"method outside the table", withTransformArgs(Bytes({kind, 3, 0x7F, 1}))},
        {"sender past the players' range", withTransformArgs(Bytes({kind, 0x80, 0x80, 0x02, transform, 1}))},
        {"sender in a longer form than needed", withTransformArgs(Bytes({kind, 0x83, 0x00, transform, 1}))},
        {"varint that never ends", Bytes({kind, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
        {"target outside the enumeration", withTransformArgs(Bytes({kind, 3, transform, 9}))},
        {"bool other than 0 or 1", Bytes({kind, 2, vote, 0, 2})},
        {"array count past the data", Bytes({kind, 1, syncItem, 3, 0xFF, 0x03, 1, 0})},
        {"second entry cut short", [&] { auto b = good; b.insert(b.end(), good.begin() + 1, good.end() - 1); return b; }()},
    };
    for (const auto& c : cases) EXPECT_FALSE(room::Decode<room::CallsDelivered>(c.bytes.data(), c.bytes.size())) << c.what;
}

TEST(RoomProtocol, CallEntriesTheTableRefusesAreNotBuilt)
{
    const room::CallEntry cases[] = {
        {3, Method("RPCUpdateTransform"), CallTarget::Others, {int16_t(3)}},                // too few arguments
        {3, Method("RPCUpdateTransform"), CallTarget::Others, {int16_t(3), int32_t(1)}},    // wrong type
        {3, Method("RPCUpdateTransform"), CallTarget::Others, {int16_t(3), int64_t(1), true}},  // too many
        {-1, Method("RPCUpdateTransform"), CallTarget::Others, {int16_t(3), int64_t(1)}},   // no such number
        {3, 0x7FFF, CallTarget::All, {}},                                                     // no such method
        {3, Method("RPCVote"), static_cast<CallTarget>(7), {true}},                           // no such target
    };
    for (const auto& c : cases) EXPECT_TRUE(room::Encode(c).empty()) << c.method << " " << c.sender;
    // The decoder agrees: a lone kind byte is refused above.
    EXPECT_TRUE(room::Encode(room::CallsDelivered{}).empty()) << "an empty batch is never sent";
}
