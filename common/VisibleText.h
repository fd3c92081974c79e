#pragma once
// Names that must show something: which characters draw nothing, and the bidirectional
// controls that reorder the text after them (so that one name could pass for another).
#include <optional>
#include <string>
#include <string_view>

namespace common {

// LRM, RLM, ALM, the embeddings and overrides (U+202A-U+202E) and the isolates (U+2066-U+2069).
bool IsBidiControl(char32_t c);
// White space, controls, format characters, fillers and variation selectors.
bool IsInvisible(char32_t c);
// The text without its bidirectional controls; invalid UTF-8 is kept as it is.
std::string StripBidiControls(std::string_view utf8);
// Zero-width and other format characters (joiners, the word joiner, the soft hyphen, ...).
bool IsFormatCharacter(char32_t c);
// Combining marks and variation selectors: drawn on the character before them.
bool IsCombiningMark(char32_t c);
// True when at least one character draws something of its own (a mark alone does not).
bool HasVisibleCharacter(std::string_view utf8);
// The name as it is kept: bidirectional controls removed, and format characters at either
// end. None when a format character is left inside or nothing visible is: a name needs a
// visible base character, and no zero-width character may split or join its letters.
std::optional<std::string> VisibleName(std::string_view utf8);

}  // namespace common
