#include "common/Utf8.h"

namespace common::utf8 {

Decoded DecodeAt(std::string_view text, size_t at)
{
    const auto b0 = static_cast<unsigned char>(text[at]);
    if (b0 < 0x80) return {b0, 1, true};
    size_t extra;
    char32_t cp;
    // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) extra = 1, cp = b0 & 0x1F;
    else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2, cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3, cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return {kReplacement, 1, false};
    }
    size_t n = 1;
    for (; n <= extra; ++n) {
        if (at + n >= text.size()) return {kReplacement, n, false};
        const auto b = static_cast<unsigned char>(text[at + n]);
        if (b < lo || b > hi) return {kReplacement, n, false};
        lo = 0x80, hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, n, true};
}

bool IsValid(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const Decoded d = DecodeAt(text, i);
        if (!d.valid) return false;
        i += d.length;
    }
    return true;
}

std::u32string Decode(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    ForEach(text, [&](const Decoded& d, size_t) { out.push_back(d.cp); });
    return out;
}

void Append(std::string& out, char32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Encode(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) Append(out, cp);
    return out;
}

size_t Count(std::string_view text)
{
    size_t n = 0;
    ForEach(text, [&](const Decoded&, size_t) { ++n; });
    return n;
}

}  // namespace common::utf8
