/*
 * Tests two helpers for text shown to players: one removes direction controls, the other tells
 * whether anything would be seen.
 */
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
