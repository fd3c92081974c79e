// Banned words, nickname characters, masking, width conversion and input validation.
#include <gtest/gtest.h>

#include <set>

#include "common/Utf16.h"
#include "engine/core/Engine.h"
#include "game/ui/StringCensorship.h"
#include "game/ui/StringWidthConverter.h"
#include "game/ui/ValidateInputText.h"

using namespace game;

TEST(StringCensorship, TableShape)
{
    const auto& list = StringCensorship::_badStrs;
    // A set drops repeats, so the size below counts different words and a duplicate added in place
    // of a word would be noticed.
    std::set<std::string_view> distinct(list.begin(), list.end());
    EXPECT_EQ(distinct.size(), 83u);
    for (auto entry : list) EXPECT_FALSE(entry.empty());  // an empty entry would match everything
    // These tag openings are checked by position, at indexes 77 to 82. Four of them leave out the
    // closing bracket, so that a tag with a value, such as <color=red>, is matched as well.
    const char* tail[] = {"<color", "<b>", "<i>", "<size", "<material", "<quad"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(list[77 + i], tail[i]);
    for (const char* word : {"アルバイト", "英会話", "カジノ", "宝くじ", "競馬", "お花畑"})
        EXPECT_TRUE(distinct.count(word)) << word;
}

TEST(StringCensorship, BadStringsAndNicknames)
{
    const std::pair<const char*, bool> texts[] = {
        {"高時給アルバイト募集中", true}, {"みんなで英会話", true}, {"たのしいへや", false},
        {"FUCK", true}, {"fUcK", false}, {"ｆｕｃｋ", false},  // only listed spellings
        {"ｾｯｸｽ", true}, {"<b>bold", true}, {"<B>", false}, {"", false},
    };
    for (auto [text, bad] : texts) EXPECT_EQ(StringCensorship::IsBadStrContent(text), bad) << text;
    // The game's own words pass.
    for (const char* ok : {"しろねこ", "くろねこ", "あかねこ", "みどりねこ", "あおねこ", "ポムタロ", "初心者歓迎"})
        EXPECT_FALSE(StringCensorship::IsBadStrContent(ok)) << ok;
    for (const char* nick : {"ぽむ たろ", "ぽむ\u3000たろ", "[GM]", "a:b", "x]"})
        EXPECT_TRUE(StringCensorship::IsBadNicknameContent(nick)) << nick;
    for (const char* nick : {"ぽむたろ", "GM", "ab"}) EXPECT_FALSE(StringCensorship::IsBadNicknameContent(nick));
    // A name that shows nothing: fillers, zero-width and bidirectional characters alone.
    for (const char* nick : {"", "\u3164", "\u200B\u200D", "\u202E\u2066", "\uFE0F", "\t"})
        EXPECT_TRUE(StringCensorship::IsBadNicknameContent(nick)) << nick;
    EXPECT_FALSE(StringCensorship::IsBadNicknameContent("\u200Bねこ"));
    // Nothing to sit on, or a zero-width character inside the name.
    for (const char* nick : {"\u2800", "\u0301\u0301", "ad\u200Bmin", "ね\u2060こ"})
        EXPECT_TRUE(StringCensorship::IsBadNicknameContent(nick)) << nick;
}

// Each unit of a banned word becomes one asterisk, at every place the word occurs, and the rest of
// the text stays as it was.
TEST(StringCensorship, ExecMasksInUtf16UnitsKeepingLength)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<b>こんにちは", "***こんにちは"},
        {"カジノとカジノ", "***と***"},
        {"ﾁﾝﾎﾟ", "****"},  // four units with the half-width sound mark
        {"よろしく", "よろしく"},
        {"", ""},
    };
    for (auto [in, out] : cases) {
        EXPECT_EQ(StringCensorship::Exec(in), out) << in;
        // Lengths are compared in UTF-16 units because the UTF-8 sizes differ: カジノ takes nine
        // bytes and its mask three, yet both are three units.
        EXPECT_EQ(common::Utf16Length(StringCensorship::Exec(in)), common::Utf16Length(in));
    }
    // Two kana at one unit each plus two for the emoji give four asterisks.
    EXPECT_EQ(StringCensorship::GetKetuana("あい😀"), "****");  // the emoji is two units
    EXPECT_EQ(StringCensorship::GetKetuana(""), "");
}

// Full width is reached by adding 0xFEE0 to a unit, so A at 0x41 becomes 0xFF21, and half width by
// taking it away again. The same sum sends a space, 0x20, to 0xFF00.
TEST(StringWidthConverter, SixteenBitUnitArithmetic)
{
    EXPECT_EQ(StringWidthConverter::ConvertToFullWidthNum("120"), "１２０");
    // The number version changes digits alone and leaves the comma, which the general version
    // below does convert.
    EXPECT_EQ(StringWidthConverter::ConvertToFullWidthNum("1,234"), "１,２３４");
    EXPECT_EQ(StringWidthConverter::ConvertToFullWidth("A,~"), "Ａ，～");
    EXPECT_EQ(StringWidthConverter::ConvertToFullWidth(" "), "\uFF00");  // not the ideographic space
    EXPECT_EQ(StringWidthConverter::ConvertToHalfWidth("Ｐｏｍ１"), "Pom1");
    for (const char* empty : {""}) {
        EXPECT_EQ(StringWidthConverter::ConvertToFullWidth(empty), "");
        EXPECT_EQ(StringWidthConverter::ConvertToHalfWidth(empty), "");
        EXPECT_EQ(StringWidthConverter::ConvertToFullWidthNum(empty), "");
    }
    // Every unit survives the round trip, wrapping at 16 bits.
    std::u16string all(65536, u'\0');
    // Fills in every 16-bit value once, lone surrogates included, which is why this check uses the
    // UTF-16 overload and not UTF-8 text.
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<char16_t>(i);
    EXPECT_EQ(StringWidthConverter::ConvertToHalfWidth(StringWidthConverter::ConvertToFullWidth(all)), all);
    // 0xFFFF + 0xFEE0 is 0x1FEDF, and keeping the low 16 bits leaves 0xFEDF.
    EXPECT_EQ(StringWidthConverter::ConvertToFullWidth(std::u16string(1, u'\uFFFF'))[0], u'\uFEDF');
    const std::string text = "ぽむたろ Online! 1,234";
    EXPECT_EQ(StringWidthConverter::ConvertToHalfWidth(StringWidthConverter::ConvertToFullWidth(text)), text);
}

TEST(ValidateInputText, RefusesSurrogatesAfterEarlierHandlers)
{
    engine::Engine e;
    GameObject* go = GameObject::Create("input");
    auto* field = go->AddComponent<engine::InputField>();
    std::vector<char16_t> seenByFirst;
    // Records each unit it is offered and turns x into y, so the test can tell that this handler
    // ran and that its result was passed on to the guard.
    field->AddValidator([&](const std::string&, int, char16_t c) {
        seenByFirst.push_back(c);
        return c == u'x' ? u'y' : c;
    });
    auto* guard = go->AddComponent<ValidateInputText>();
    e.Step(0.02f);  // the guard hooks in when it first runs
    EXPECT_EQ(guard->input, field);
    // The text is five UTF-16 units, as the emoji is a surrogate pair. Both halves are refused one
    // at a time, and x arrives as y.
    field->Type("aあ😀x");
    EXPECT_EQ(field->Text(), "aあy");
    EXPECT_EQ(seenByFirst.size(), 5u);  // the earlier handler still ran first
    // A zero result means the character is refused. The surrogates end at 0xDFFF, so 0xE000 is the
    // first value above them that passes.
    EXPECT_EQ(ValidateInputText::ValidateInput("", 0, u'\xD83D'), u'\0');
    EXPECT_EQ(ValidateInputText::ValidateInput("", 0, u'\xDFFF'), u'\0');
    EXPECT_EQ(ValidateInputText::ValidateInput("", 0, u'\xE000'), u'\xE000');
    for (char16_t bidi : {u'\u202E', u'\u2066', u'\u200F', u'\u061C'})
        EXPECT_EQ(ValidateInputText::ValidateInput("", 0, bidi), u'\0') << "bidirectional controls are refused";
    // The hook stays safe after the guard is gone.
    Object::Destroy(guard);
    // The handler stays in the field's chain after its component is destroyed, so it must not
    // depend on the component. The surrogates are still refused and the text doesn't change.
    e.Step(0.02f);
    field->Type("😀");
    EXPECT_EQ(field->Text(), "aあy");
}
