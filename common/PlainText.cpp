#include "common/PlainText.h"

#include "common/Utf8.h"

namespace common {

bool IsControlCharacter(char32_t cp, bool allowLineBreaks)
{
    if (cp == '\n' || cp == '\r' || cp == '\t') return !allowLineBreaks;
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0);
}

bool IsPlainText(std::string_view text, size_t minChars, size_t maxChars, bool allowLineBreaks)
{
    size_t chars = 0;
    for (size_t i = 0; i < text.size();) {
        const utf8::Decoded d = utf8::DecodeAt(text, i);
        if (!d.valid || IsControlCharacter(d.cp, allowLineBreaks)) return false;
        i += d.length;
        if (++chars > maxChars) return false;
    }
    return chars >= minChars;
}

std::string KeepPlainText(std::string_view text, size_t maxChars)
{
    std::string out;
    size_t n = 0;
    for (size_t i = 0; i < text.size() && n < maxChars;) {
        const utf8::Decoded d = utf8::DecodeAt(text, i);
        if (d.valid && !IsControlCharacter(d.cp, true)) {
            out.append(text.substr(i, d.length));
            ++n;
        }
        i += d.length;
    }
    return out;
}

}  // namespace common
