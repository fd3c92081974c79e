// The UTF-8 decoder and the text rule from arbitrary bytes, against a decoder written the
// plain way (mask, shift, then range checks).
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/PlainText.h"
#include "common/Utf16.h"
#include "common/Utf8.h"
#include "common/VisibleText.h"

namespace {

bool PlainlyValid(std::string_view s)
{
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static const uint32_t t_min[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < t_min[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace common;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const bool valid = utf8::IsValid(bytes);
    if (valid != PlainlyValid(bytes)) __builtin_trap();
    const std::u32string chars = utf8::Decode(bytes);
    if (chars.size() != utf8::Count(bytes) || chars.size() > bytes.size()) __builtin_trap();
    const std::string again = utf8::Encode(chars);
    if (!utf8::IsValid(again)) __builtin_trap();
    if (valid && again != bytes) __builtin_trap();
    if (valid && ToUtf8(ToUtf16(bytes)) != bytes) __builtin_trap();
    if (ToUtf16(bytes).size() != Utf16Length(bytes)) __builtin_trap();
    const std::string kept = KeepPlainText(bytes, 64);
    if (!IsPlainText(kept, 0, 64, true) || kept.size() > bytes.size()) __builtin_trap();
    if (IsPlainText(bytes, 0, bytes.size(), true) && !valid) __builtin_trap();
    const std::string stripped = StripBidiControls(bytes);
    if (valid && !utf8::IsValid(stripped)) __builtin_trap();
    HasVisibleCharacter(bytes);
    return 0;
}
