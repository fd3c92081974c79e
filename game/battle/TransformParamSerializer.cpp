/*
 * Converts between a position with heading and one packed integer. Encoding writes only _data and
 * decoding only the float fields, so GetPos and GetAngle keep their old values until a decode or
 * Decrease.
 */
#include "game/battle/TransformParamSerializer.h"

namespace game {

// At scale 100, 12.345 becomes 1234. 400 becomes 40000, which wraps to -25536 and decodes as
// -255.36, so positions need to stay within about 327 units of zero.
int16_t TransformParamSerializer::ToLane(float value, float scale)
{
    float scaled = value * scale;
    // -2^31 is a float; 2^31 is the first float past the top. NaN fails both tests.
    if (!(scaled >= -2147483648.0f && scaled < 2147483648.0f)) return 0;
    auto whole = static_cast<int32_t>(scaled);
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(whole) & 0xffffu));
}

void TransformParamSerializer::Serialize(Vector3 pos, float angle)
{
    Serialize(ToLane(pos.x, 100.0f), ToLane(pos.y, 100.0f), ToLane(pos.z, 100.0f), ToLane(angle, 10.0f));
}

void TransformParamSerializer::Serialize(int16_t x, int16_t y, int16_t z, int16_t angle)
{
    // Going through uint16_t stops a negative lane from sign-extending over the lanes above it.
    uint64_t packed = uint64_t(uint16_t(x)) | uint64_t(uint16_t(y)) << 16 | uint64_t(uint16_t(z)) << 32 |
                      uint64_t(uint16_t(angle)) << 48;
    _data = static_cast<int64_t>(packed);
}

void TransformParamSerializer::Serialize(uint64_t param)
{
    auto lane = [param](int i) { return static_cast<int16_t>(static_cast<uint16_t>(param >> (16 * i))); };
    _x = float(lane(0)) / 100.0f;
    _y = float(lane(1)) / 100.0f;
    _z = float(lane(2)) / 100.0f;
    _angle = float(lane(3)) / 10.0f;
}

void TransformParamSerializer::Decrease(Vector3 pos, float angle)
{
    Serialize(pos, angle);
    Serialize(static_cast<uint64_t>(_data));
}

}  // namespace game
