#pragma once
// Names that must show something: which characters draw nothing, and the bidirectional
// controls that reorder the text after them (so that one name could pass for another).
#include <string>
#include <string_view>

namespace common {

// LRM, RLM, ALM, the embeddings and overrides (U+202A-U+202E) and the isolates (U+2066-U+2069).
bool IsBidiControl(char32_t c);
// White space, controls, format characters, fillers and variation selectors.
bool IsInvisible(char32_t c);
// The text without its bidirectional controls; invalid UTF-8 is kept as it is.
std::string StripBidiControls(std::string_view utf8);
// True when at least one character draws something.
bool HasVisibleCharacter(std::string_view utf8);

}  // namespace common
