#include "common/VisibleText.h"

#include <algorithm>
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
    {0x2028, 0x202F}, {0x205F, 0x206F}, {0x2800, 0x2800}, {0x3000, 0x3000}, {0x3164, 0x3164}, {0xFE00, 0xFE0F},
    {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFFB}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

// Zero-width and other format characters (general category Cf): they change how the text
// around them is drawn or read, and draw nothing themselves.
constexpr Range t_format[] = {
    {0x00AD, 0x00AD}, {0x0600, 0x0605}, {0x061C, 0x061C}, {0x06DD, 0x06DD}, {0x070F, 0x070F},
    {0x180E, 0x180E}, {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064}, {0x2066, 0x206F},
    {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0x110BD, 0x110BD}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
    {0xE0001, 0xE007F},
};

// Marks drawn on the character before them (combining marks, variation selectors).
constexpr Range t_combining[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x20D0, 0x20FF}, {0x302A, 0x302F}, {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
    {0xE0100, 0xE01EF},
};

template <size_t N> bool InRanges(const Range (&ranges)[N], char32_t c)
{
    for (const Range& r : ranges)
        if (c >= r.first && c <= r.last) return true;
    return false;
}

}  // namespace

bool IsBidiControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool IsInvisible(char32_t c) { return InRanges(t_invisible, c); }

bool IsFormatCharacter(char32_t c) { return InRanges(t_format, c); }

bool IsCombiningMark(char32_t c) { return InRanges(t_combining, c); }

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
        if (!IsInvisible(d.cp) && !IsCombiningMark(d.cp)) return true;
        i += d.length;
    }
    return false;
}

std::optional<std::string> VisibleName(std::string_view text)
{
    if (!utf8::IsValid(text)) return std::nullopt;
    std::u32string name = utf8::Decode(StripBidiControls(text));
    // Format characters at either end are dropped; inside they would join or hide letters.
    const auto first = std::find_if_not(name.begin(), name.end(), IsFormatCharacter);
    const auto last = std::find_if_not(name.rbegin(), name.rend(), IsFormatCharacter).base();
    if (first >= last || std::any_of(first, last, IsFormatCharacter)) return std::nullopt;
    std::string kept = utf8::Encode(std::u32string_view(&*first, static_cast<size_t>(last - first)));
    if (!HasVisibleCharacter(kept)) return std::nullopt;
    return kept;
}

}  // namespace common
