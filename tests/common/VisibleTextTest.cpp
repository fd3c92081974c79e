#include "common/VisibleText.h"

#include <gtest/gtest.h>

using namespace common;

TEST(VisibleText, BidiControlsAreStrippedAndBlankNamesSeen)
{
    const std::pair<const char*, const char*> stripped[] = {
        {"abc", "abc"},
        {"\u202Egm\u202C", "gm"},                  // an override and its end
        {"ね\u2067こ\u2069\u200E\u200F", "ねこ"},  // isolates and marks
        {"\u061Cx", "x"},
        {"\xff\u202Ey", "\xffy"},                  // a malformed byte is kept as it is
    };
    for (auto [in, out] : stripped) EXPECT_EQ(StripBidiControls(in), out) << in;

    // Spaces, fillers, zero-width characters and tags do not count, even in combination. A
    // malformed byte does count as visible.
    const std::pair<const char*, bool> visible[] = {
        {"", false}, {" \u3000\t", false}, {"\u3164\uFFA0\u115F", false}, {"\u200B\u2060\uFEFF", false},
        {"\u00AD\u034F\uFE0F", false}, {"\U000E0041", false}, {".", true}, {"\u3000ね", true}, {"\xc3", true},
    };
    for (auto [text, shows] : visible) EXPECT_EQ(HasVisibleCharacter(text), shows) << text;
}

TEST(VisibleText, ANameNeedsAVisibleBaseAndNoZeroWidthCharacterInside)
{
    const std::pair<const char*, std::optional<std::string>> names[] = {
        {"ねこ", "ねこ"},
        {"mike03", "mike03"},
        {"ぽむ たろ", "ぽむ たろ"},
        {"\u200Bねこ\u2060", "ねこ"},        // format characters at the ends are dropped
        {"\u202Eadmin\u202C", "admin"},      // bidirectional controls anywhere
        {"e\u0301", "e\u0301"},              // a mark on a letter
        {"\u2764\uFE0F", "\u2764\uFE0F"},    // a variation selector on a symbol
        {"ad\u200Bmin", std::nullopt},        // zero-width space inside
        {"a\u200Db", std::nullopt},           // joiner inside
        {"ね\u00ADこ", std::nullopt},          // soft hyphen inside
        {"\u2800", std::nullopt},             // braille blank
        {"\u0301\u0301", std::nullopt},       // marks with nothing to sit on
        {"\u3164\u200B", std::nullopt},
        {"\u200B\u200D", std::nullopt},
        {"", std::nullopt},
        {"\xC3\x41", std::nullopt},           // not text
    };
    for (const auto& [in, kept] : names) EXPECT_EQ(VisibleName(in), kept) << in;
}
