#pragma once
// A received chat text is believed only as far as the chat service's stamp: a text whose
// login ID line is not the stamped sender is dropped, and the game-master mark is the
// stamp's, whatever the text claims.
#include <optional>
#include <string>

namespace game {

// The text to show (rewritten in the standard form with the stamped flag), or none.
std::optional<std::string> StampChatText(const std::string& text, const std::string& stampedLoginID,
                                         bool stampedGameMaster);

}  // namespace game
