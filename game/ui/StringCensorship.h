#pragma once
// Banned words for user texts (room names, nicknames) and masking of chat messages.
// Matching is exact, case-sensitive and counted in UTF-16 units; variants are listed.
#include <array>
#include <string>
#include <string_view>

namespace game {

class StringCensorship {
public:
    static const std::array<std::string_view, 83> _badStrs;
    static const std::array<std::string_view, 5> _badNickName;

    static bool IsBadStrContent(const std::string& str);
    // Also true for a name with nothing visible in it.
    static bool IsBadNicknameContent(const std::string& str);
    // Every occurrence of every banned entry, in list order, becomes as many "*" as it has
    // UTF-16 units; the text keeps its length.
    static std::string Exec(const std::string& str);
    // "*" repeated for the UTF-16 length of str.
    static std::string GetKetuana(const std::string& str);
};

}  // namespace game
