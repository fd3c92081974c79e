#pragma once
// Strings are UTF-8 everywhere; these two convert for the few rules that count UTF-16 units.
#include <string>
#include <string_view>

namespace common {

// Invalid UTF-8 sequences become U+FFFD.
std::u16string ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view utf16);
// Length in UTF-16 code units.
size_t Utf16Length(std::string_view utf8);

}  // namespace common
