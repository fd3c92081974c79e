#include "common/VisibleText.h"

#include <cstdint>

#include "common/Utf8.h"

namespace common {

namespace {

struct Range {
    char32_t first, last;
};

// Characters that draw nothing in any font the game uses.
constexpr Range t_invisible[] = {
    {0x0000, 0x0020}, {0x007F, 0x00A0}, {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C},
    {0x115F, 0x1160}, {0x1680, 0x1680}, {0x17B4, 0x17B5}, {0x180B, 0x180F}, {0x2000, 0x200F},
    {0x2028, 0x202F}, {0x205F, 0x206F}, {0x3000, 0x3000}, {0x3164, 0x3164}, {0xFE00, 0xFE0F},
    {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFFB}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

}  // namespace

bool IsBidiControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool IsInvisible(char32_t c)
{
    for (const Range& r : t_invisible)
        if (c >= r.first && c <= r.last) return true;
    return false;
}

std::string StripBidiControls(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // A malformed sequence is not ours to judge here: it is kept.
    utf8::ForEach(text, [&](const utf8::Decoded& d, size_t at) {
        if (!d.valid || !IsBidiControl(d.cp)) out.append(text.substr(at, d.length));
    });
    return out;
}

bool HasVisibleCharacter(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const utf8::Decoded d = utf8::DecodeAt(text, i);
        if (!d.valid) return true;  // drawn as a replacement mark
        if (!IsInvisible(d.cp)) return true;
        i += d.length;
    }
    return false;
}

}  // namespace common
