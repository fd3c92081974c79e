#include "common/VisibleText.h"

#include <cstdint>

namespace common {

namespace {

// The code point at utf8[i] and its length in bytes, or a length of 0 for a malformed one.
char32_t Decode(std::string_view s, size_t i, size_t& length)
{
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    length = 0;
    if (n == 0 || i + n > s.size()) return 0;
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    length = n;
    return cp;
}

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

std::string StripBidiControls(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        size_t n = 0;
        const char32_t c = Decode(utf8, i, n);
        if (n == 0) n = 1;  // a malformed byte is not ours to judge here
        else if (IsBidiControl(c)) {
            i += n;
            continue;
        }
        out.append(utf8.substr(i, n));
        i += n;
    }
    return out;
}

bool HasVisibleCharacter(std::string_view utf8)
{
    for (size_t i = 0; i < utf8.size();) {
        size_t n = 0;
        const char32_t c = Decode(utf8, i, n);
        if (n == 0) return true;  // drawn as a replacement mark
        if (!IsInvisible(c)) return true;
        i += n;
    }
    return false;
}

}  // namespace common
