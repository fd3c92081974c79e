/*
 * Checks the chat message text in both directions and the stamp that goes over it. One overload of
 * Parse turns its arguments into tagged lines, and the other reads such lines back into the fields
 * of a parser object. The stamp tests build their input with the first and inspect the result with
 * the second. StampChatText gives no text when the login line is absent or names another sender.
 */
#include <gtest/gtest.h>

#include "game/online/ChatMessageParser.h"
#include "game/online/ChatStamp.h"

using namespace game;

TEST(ChatMessageParser, WritesNineLinesAndReadsThemBack)
{
    // 4000000000 is above the signed 32-bit maximum of 2147483647, so the point value has to stay
    // unsigned both when written and when read.
    std::string text = ChatMessageParser::Parse("しろ", "neko01", "hi l:x", 4000000000u, 3, -1, 2, -5, 1);
    EXPECT_EQ(text, "n:しろ\r\nl:neko01\r\ns:hi l:x\r\nw:4000000000\r\nm:3\r\np:-1\r\nc:2\r\nr:-5\r\ng:1");
    ChatMessageParser p;
    p.Parse(text);
    EXPECT_EQ(p.LoginID, "neko01") << "a tag inside the text is only text";
    EXPECT_EQ(p.ChatStr, "hi l:x");
    EXPECT_EQ(p.PlayerPoint, 4000000000u);
    EXPECT_EQ(p.RealtimePlayerID, -1);
    EXPECT_EQ(p.Rate, -5);
    EXPECT_EQ(p.GetGMString(), "★GM");

    // Unparsable or out-of-range numbers read as 0; missing tags keep the previous values.
    p.Parse("r:abc\r\nc:70000\r\nzz:ignored");
    // Rate was -5 and CharaType was 2 after the first text, so these zeros come from the bad lines
    // themselves.
    EXPECT_EQ(p.Rate, 0);
    EXPECT_EQ(p.CharaType, 0);
    EXPECT_EQ(p.LoginID, "neko01");
}

TEST(ChatStamp, OnlyTheStampedSenderAndItsFlagCount)
{
    auto text = [](const std::string& login, int gm) { return ChatMessageParser::Parse("ねこ", login, "yo", 1, 2, 3, 0, 1500, gm); };
    EXPECT_FALSE(StampChatText(text("neko02", 0), "neko01", false)) << "names someone else";
    EXPECT_FALSE(StampChatText("s:no login line", "neko01", false));
    auto claimed = StampChatText(text("neko01", 1), "neko01", false);
    ASSERT_TRUE(claimed);
    ChatMessageParser p;
    p.Parse(*claimed);
    EXPECT_FALSE(p.IsGameMaster()) << "the mark follows the stamp";
    auto real = StampChatText(text("master", 0), "master", true);
    ASSERT_TRUE(real);
    p.Parse(*real);
    EXPECT_TRUE(p.IsGameMaster());
    EXPECT_EQ(p.ChatStr, "yo");
}
