#include "common/Utf16.h"

#include "common/Utf8.h"

namespace common {

std::u16string ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    utf8::ForEach(text, [&](const utf8::Decoded& d, size_t) {
        char32_t cp = d.cp;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    });
    return out;
}

std::string ToUtf8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size() * 3);
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = utf8::kReplacement;
        }
        utf8::Append(out, cp);
    }
    return out;
}

size_t Utf16Length(std::string_view text)
{
    size_t n = 0;
    utf8::ForEach(text, [&](const utf8::Decoded& d, size_t) { n += d.cp >= 0x10000 ? 2 : 1; });
    return n;
}

}  // namespace common
