#pragma once
// What counts as text wherever a player's words are taken or shown: valid UTF-8 without
// control characters (line breaks and tabs only where lines are allowed).
#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// C0 controls, DEL and C1 controls; line breaks and tabs only when lines are not allowed.
bool IsControlCharacter(char32_t cp, bool allowLineBreaks);
// Valid UTF-8 of minChars..maxChars characters, none of them a control character.
bool IsPlainText(std::string_view text, size_t minChars, size_t maxChars, bool allowLineBreaks = false);
// The text with malformed sequences and control characters (but line breaks and tabs)
// dropped, cut to maxChars characters.
std::string KeepPlainText(std::string_view text, size_t maxChars);

}  // namespace common
