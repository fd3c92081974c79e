#pragma once
// The packed transform: position in hundredths of a unit and heading in tenths of a degree,
// four signed 16-bit lanes of one 64-bit integer (x in bits 0-15, y, z, heading in 48-63).
#include <cstdint>

#include "game/GameBase.h"

namespace game {

class TransformParamSerializer {
public:
    // Encodes into _data.
    void Serialize(Vector3 pos, float angle);
    // Encodes values already in lane units.
    void Serialize(int16_t x, int16_t y, int16_t z, int16_t angle);
    // Decodes into _x, _y, _z, _angle.
    void Serialize(uint64_t param);
    // Encodes, then decodes what was encoded: GetPos/GetAngle then give what receivers get.
    void Decrease(Vector3 pos, float angle);

    Vector3 GetPos() const { return {_x, _y, _z}; }
    float GetAngle() const { return _angle; }
    int64_t GetData() const { return _data; }

    // value × scale truncated toward zero, low 16 bits kept. A product that does not fit a
    // 32-bit integer (NaN, infinite, huge) gives 0.
    static int16_t ToLane(float value, float scale);

    float _x = 0;
    float _y = 0;
    float _z = 0;
    float _angle = 0;
    int64_t _data = 0;
};

}  // namespace game
