#pragma once
// The one UTF-8 decoder. Strict: overlong forms, surrogates, values past U+10FFFF and
// truncated or broken sequences are malformed. A malformed sequence is taken as one U+FFFD
// for its longest valid-looking prefix (or its one byte), as browsers do, so that a broken
// sequence never swallows the character after it ("C3 41" is U+FFFD then "A").
#include <cstddef>
#include <string>
#include <string_view>

namespace common::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
    char32_t cp;    // U+FFFD when malformed
    size_t length;  // bytes taken, at least 1 when any are left
    bool valid;
};

// The character that starts at text[at] (at < text.size()).
Decoded DecodeAt(std::string_view text, size_t at);
bool IsValid(std::string_view text);
// Every character, malformed sequences as U+FFFD.
std::u32string Decode(std::string_view text);
// Appends cp's bytes; surrogates and values past U+10FFFF append U+FFFD.
void Append(std::string& out, char32_t cp);
std::string Encode(std::u32string_view text);
// Characters, a malformed sequence counting as one.
size_t Count(std::string_view text);

// Calls f(cp, at, length) for each character in order.
template <class F>
void ForEach(std::string_view text, F&& f)
{
    for (size_t i = 0; i < text.size();) {
        const Decoded d = DecodeAt(text, i);
        f(d, i);
        i += d.length;
    }
}

}  // namespace common::utf8
