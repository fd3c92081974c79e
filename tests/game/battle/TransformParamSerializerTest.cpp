/*
 * Checks how a position and an angle are packed into four signed 16-bit lanes of one 64-bit word
 * and read back. Coordinates travel in hundredths and the angle in tenths, so finer digits are
 * lost on the way. Serialize works in both directions by overload: encoding fills the packed
 * field, decoding fills the position and angle. The tests therefore use one object as sender and
 * another as receiver.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/battle/IngameObject.h"

using namespace game;

namespace {

// The unsigned cast makes the shift fill with zeros, and the narrowing restores the lane's sign:
// 0xFF1F comes back as -225. i must stay within 0 to 3.
int16_t Lane(int64_t data, int i) { return static_cast<int16_t>(static_cast<uint64_t>(data) >> (16 * i)); }

TEST(TransformParamSerializer, PacksLanesIndependently)
{
    IngameObject::TransformParamSerializer s;
    s.Serialize(Vector3{1.5f, 0, -2.25f}, 90);
    EXPECT_EQ(Lane(s._data, 0), 150);
    EXPECT_EQ(Lane(s._data, 1), 0);
    EXPECT_EQ(Lane(s._data, 2), -225);
    EXPECT_EQ(Lane(s._data, 3), 900);
    EXPECT_EQ(s.GetPos(), Vector3::Zero());  // encoding leaves the decoded fields alone

    IngameObject::TransformParamSerializer r;
    // The cast to uint64_t picks the decoding overload.
    r.Serialize(static_cast<uint64_t>(s._data));
    EXPECT_EQ(r.GetPos(), (Vector3{1.5f, 0, -2.25f}));
    EXPECT_EQ(r.GetAngle(), 90.0f);
    EXPECT_EQ(r._data, 0);  // decoding leaves the packed field alone

    r.Serialize(uint64_t{0});
    EXPECT_EQ(r.GetPos(), Vector3::Zero());
    EXPECT_EQ(r.GetAngle(), 0.0f);
}

TEST(TransformParamSerializer, TruncatesTowardZeroAndWraps)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    // 400 * 100 = 40000 does not fit 16 bits and becomes 40000 - 65536 = -25536. 1e9 leaves 51712
    // in its low 16 bits, which reads as -13824.
    struct Case {
        float value, scale;
        int16_t lane;
    } cases[] = {
        {1.239f, 100, 123},   {-1.239f, 100, -123}, {-0.004f, 100, 0},  {359.99f, 10, 3599},
        {327.67f, 100, 32767}, {-327.68f, 100, -32768}, {400.0f, 100, -25536},  // 400.00 wraps to -255.36
        {-400.0f, 100, 25536}, {1e7f, 100, -13824},  // 1e9 keeps its low 16 bits
        // Past the 32-bit range: lane 0.
        {3e7f, 100, 0}, {-3e7f, 100, 0}, {inf, 100, 0}, {-inf, 10, 0}, {std::nanf(""), 100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IngameObject::TransformParamSerializer::ToLane(c.value, c.scale), c.lane) << c.value;

    IngameObject::TransformParamSerializer s;
    s.Serialize(Vector3{0, 0, 0}, 359.99f);
    IngameObject::TransformParamSerializer r;
    r.Serialize(static_cast<uint64_t>(s._data));
    EXPECT_FLOAT_EQ(r.GetAngle(), 359.9f);
    // A NaN or infinity zeroes its own lane, while y = 1 beside it still packs as 100.
    s.Serialize(Vector3{std::nanf(""), 1, inf}, -inf);
    EXPECT_EQ(Lane(s._data, 0), 0);
    EXPECT_EQ(Lane(s._data, 1), 100);
    EXPECT_EQ(Lane(s._data, 2), 0);
    EXPECT_EQ(Lane(s._data, 3), 0);
}

TEST(TransformParamSerializer, LaneUnitsAndDecreaseAgreeWithReceiver)
{
    IngameObject::TransformParamSerializer s;
    // The int16_t overload takes lane values as they are, without scaling.
    s.Serialize(int16_t{-1}, int16_t{2}, int16_t{-32768}, int16_t{3599});
    IngameObject::TransformParamSerializer r;
    r.Serialize(static_cast<uint64_t>(s._data));
    EXPECT_EQ(r.GetPos(), (Vector3{-0.01f, 0.02f, -327.68f}));
    EXPECT_FLOAT_EQ(r.GetAngle(), 359.9f);

    const Vector3 positions[] = {{12.345f, 0.019f, -7.777f}, {-0.004f, 300.5f, 400}, {0.1f, 0.2f, 0.3f}};
    for (Vector3 p : positions) {
        IngameObject::TransformParamSerializer sender, receiver;
        // Decrease leaves the sender holding what the receiver will decode, so exact equality is
        // expected. The angle 123.45 becomes 123.4 on both sides, and z = 400 wraps to -255.36 on
        // both.
        sender.Decrease(p, 123.45f);
        receiver.Serialize(static_cast<uint64_t>(sender._data));
        EXPECT_EQ(sender.GetPos(), receiver.GetPos());
        EXPECT_EQ(sender.GetAngle(), receiver.GetAngle());
    }
}

}  // namespace
