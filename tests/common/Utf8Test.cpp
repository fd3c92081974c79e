#include "common/Utf8.h"

#include <gtest/gtest.h>

#include "common/PlainText.h"
#include "common/Utf16.h"

using namespace common;

TEST(Utf8, MalformedSequencesBecomeOneReplacementEachAndKeepWhatFollows)
{
    const std::pair<std::string, std::u32string> cases[] = {
        {"ねこA", U"ねこA"},
        {"\xF0\x9F\x90\xB1", U"\U0001F431"},
        {"\xC3\x41", U"\uFFFDA"},                    // a lead without its continuation
        {"\xE3\x81\x41", U"\uFFFDA"},                // a three-byte form cut short
        {"\xF0\x9F\x98", U"\uFFFD"},                 // truncated at the end
        {"\xC0\xAF", U"\uFFFD\uFFFD"},               // overlong '/'
        {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},     // overlong, three bytes
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},     // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\x80\xBF", U"\uFFFD\uFFFD"},               // lone continuations
        {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", U"\uFFFF\U0010FFFF"},
    };
    for (const auto& [bytes, chars] : cases) {
        EXPECT_EQ(utf8::Decode(bytes), chars) << bytes;
        EXPECT_EQ(utf8::Count(bytes), chars.size()) << bytes;
        EXPECT_EQ(utf8::IsValid(bytes), chars.find(U'\uFFFD') == std::u32string::npos) << bytes;
        EXPECT_TRUE(utf8::IsValid(utf8::Encode(utf8::Decode(bytes)))) << bytes;
    }
    EXPECT_EQ(utf8::Encode(U"ね\U0001F431"), "ね\U0001F431");
    EXPECT_EQ(utf8::Encode(std::u32string{0xD800, 0x110000}), "\uFFFD\uFFFD");
    EXPECT_EQ(ToUtf16("\xC3\x41"), u"\uFFFDA");
    EXPECT_EQ(Utf16Length("a\U0001F431\xC3"), 4u);
}

TEST(PlainText, OneRuleForControlsAndLineBreaks)
{
    EXPECT_TRUE(IsPlainText("ねこ01", 1, 4));
    EXPECT_FALSE(IsPlainText("ねこ01", 1, 3));
    EXPECT_FALSE(IsPlainText("", 1, 3));
    EXPECT_FALSE(IsPlainText("a\nb", 0, 9));
    EXPECT_TRUE(IsPlainText("a\r\n\tb", 0, 9, true));
    for (const char* bad : {"a\x01", "a\x7F", "a\u0085", "a\xC3\x41"}) EXPECT_FALSE(IsPlainText(bad, 0, 9, true)) << bad;
    EXPECT_EQ(KeepPlainText("a\x01\xC3" "b\n\u0085ね\U0001F431", 4), "ab\nね");
}
