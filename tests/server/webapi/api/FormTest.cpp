#include "common/TimeText.h"
#include "server/webapi/api/Form.h"

#include <gtest/gtest.h>

#include <cstring>


using namespace server::webapi;

TEST(Form, DecodesFieldsInOrder)
{
    auto f = Form::Parse("the_key=abc&nickname=%E3%81%AD%E3%81%93+x&empty=&flag");
    ASSERT_TRUE(f);
    EXPECT_EQ(*f->Find("the_key"), "abc");
    EXPECT_EQ(*f->Find("nickname"), "\xE3\x81\xAD\xE3\x81\x93 x");
    EXPECT_EQ(*f->Find("empty"), "");
    EXPECT_EQ(*f->Find("flag"), "");
    EXPECT_EQ(f->Find("missing"), nullptr);
    EXPECT_EQ(*Form::Parse("a=%00%27%22")->Find("a"), std::string("\0'\"", 3));
    EXPECT_TRUE(Form::Parse("") && Form::Parse("a=1&"));
}

TEST(Form, RefusesMalformedBodies)
{
    std::string many;
    for (size_t i = 0; i <= kMaxFormFields; ++i) many += "f" + std::to_string(i) + "=1&";
    const std::string cases[] = {
        "a=%zz", "a=%4", "a=%", "%=1", "=1", "a=1&&b=2", "a=1&a=2", std::string(kMaxFieldNameBytes + 1, 'n') + "=1",
        many, "a=" + std::string(kMaxBodyBytes, 'x'),
    };
    for (const auto& c : cases) EXPECT_FALSE(Form::Parse(c)) << c.substr(0, 40);
}

TEST(Form, FieldChecks)
{
    EXPECT_EQ(ParseInteger("32767", 0, 32767), 32767);
    EXPECT_EQ(ParseInteger("-5", -10, 0), -5);
    EXPECT_EQ(ParseInteger("4294967295", 0, 4294967295LL), 4294967295LL);
    for (const char* bad : {"", "32768", "-1", "+1", " 1", "1 ", "1.0", "0x10", "99999999999999999999999"})
        EXPECT_FALSE(ParseInteger(bad, 0, 32767)) << bad;

    EXPECT_TRUE(IsPlainText("ねこ太郎", 1, 4));
    EXPECT_FALSE(IsPlainText("ねこ太郎x", 1, 4)) << "counts characters, not bytes";
    EXPECT_FALSE(IsPlainText("", 1, 16));
    EXPECT_FALSE(IsPlainText("a\nb", 1, 16));
    EXPECT_TRUE(IsPlainText("a\nb", 1, 16, true));
    EXPECT_FALSE(IsPlainText(std::string("a\0b", 3), 1, 16, true));
    for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xE3\x81", "\xFF", "\xC2\x85"}) EXPECT_FALSE(IsPlainText(bad, 1, 16)) << bad;

    EXPECT_TRUE(IsPrintableAscii("abc", 3, 16));
    EXPECT_TRUE(IsPrintableAscii("a'\"%;--", 3, 16));
    for (const char* bad : {"ab", "abcdefghijklmnopq", "ab c", "ab\tc", "abcé"}) EXPECT_FALSE(IsPrintableAscii(bad, 3, 16)) << bad;
}

TEST(Form, FieldsOfEachKind)
{
    using common::WebField;
    using common::WebFieldKind;
    struct Case {
        WebField field;
        const char* value;
        bool valid;
    };
    const Case cases[] = {
        {{"n", WebFieldKind::Integer, 0, 1}, "1", true},
        {{"n", WebFieldKind::Integer, 0, 1}, "2", false},
        {{"n", WebFieldKind::Text, 0, 2}, "", true},
        {{"n", WebFieldKind::Text, 0, 2}, "ね\n", false},
        {{"n", WebFieldKind::TextLines, 0, 2}, "ね\n", true},
        {{"n", WebFieldKind::Ascii, 3, 16}, "ne:ko", true},
        {{"n", WebFieldKind::LoginId, 3, 16}, "ne:ko", false},
        {{"n", WebFieldKind::LoginId, 3, 16}, "neko", true},
        {{"n", WebFieldKind::LocalTime}, "2031-02-28 23:59:58", true},
        {{"n", WebFieldKind::LocalTime}, "2031-02-29 00:00:00", false},
        {{"n", WebFieldKind::Any}, "\x01 anything", true},
    };
    for (const auto& c : cases) EXPECT_EQ(FieldValid(c.field, c.value), c.valid) << c.value;
}

// A field that older clients leave out may be missing; when sent, it is checked as any other.
TEST(Form, OptionalFieldsMayBeLeftOutButNotSentWrong)
{
    using common::WebFieldKind;
    const common::WebField fields[] = {{"title", WebFieldKind::Text, 1, 8}, {"room", WebFieldKind::Text, 1, 4, true}};
    const struct {
        const char* body;
        bool valid;
    } cases[] = {{"title=a", true}, {"title=a&room=b", true}, {"title=a&room=", false}, {"title=a&room=abcde", false},
                 {"room=b", false}};
    for (const auto& c : cases) EXPECT_EQ(FieldsValid(fields, *Form::Parse(c.body)), c.valid) << c.body;
}

TEST(Form, EveryCallOfTheWebApiFitsTheDecoder)
{
    for (const common::WebCall* call : common::web_call::kAll) {
        EXPECT_EQ(std::string(call->path).rfind("/Pomtaro/", 0), 0u) << call->path;
        EXPECT_LT(call->fields.size(), kMaxFormFields) << call->path << ": the key is a field too";
        for (const auto& field : call->fields) EXPECT_LE(std::strlen(field.name), kMaxFieldNameBytes) << field.name;
        EXPECT_TRUE(call->method == common::WebMethod::Post || call->fields.empty()) << call->path;
        EXPECT_EQ(common::FindWebCall(call->method, call->path), call) << call->path << " is declared twice";
    }
}

TEST(TimeText, ParsesOnlyRealTimesInTheGamesForm)
{
    auto t = common::ParseLocalTime("2031-02-28 23:59:58");
    ASSERT_TRUE(t);
    EXPECT_EQ(common::FormatLocalTime(*t), "2031-02-28 23:59:58");
    for (const char* bad : {"2031-02-29 00:00:00", "2031-13-01 00:00:00", "2031-01-01 24:00:00", "2031-01-01T00:00:00",
                            "2031-1-01 00:00:00", "2031-01-01 00:00:00 ", "yyyy-MM-dd HH:mm:ss", ""})
        EXPECT_FALSE(common::ParseLocalTime(bad)) << bad;
}

TEST(TimeText, TimesIntoABattleReadAsMinutesAndSeconds)
{
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0:00"}, {999, "0:00"}, {5'000, "0:05"}, {83'000, "1:23"}, {3'600'000, "60:00"}, {-1'000, "0:00"}};
    for (const auto& [ms, text] : cases) EXPECT_EQ(common::FormatMinutesSeconds(ms), text) << ms;
}
