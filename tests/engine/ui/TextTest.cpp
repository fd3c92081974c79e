// What the interface text draws: malformed bytes, atlas pages, line breaks.
#include <gtest/gtest.h>

#include "common/Settings.h"
#include "common/Utf8.h"

#include "engine/platform/ClientEngine.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

TEST(TextDecoding, MalformedBytesShowAsReplacementAndSwallowNothing)
{
    const std::pair<std::string, std::u32string> cases[] = {
        {"\xC3\x41", U"\uFFFDA"},
        {"\xE3\x81\x41", U"\uFFFDA"},
        {"\xED\xA0\x80x", U"\uFFFD\uFFFD\uFFFDx"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},
        {"ね\xF0\x9F\x98", U"ね\uFFFD"},
    };
    for (const auto& [bytes, shown] : cases) {
        std::u32string got;
        for (const Text::Run& r : Text::Parse(bytes, true, 20)) got.push_back(r.cp);
        EXPECT_EQ(got, shown) << bytes;
    }
}

// Every window size lays text out at new pixel sizes; the glyph pages and the open fonts
// stay bounded however many sizes come, and the text still finds all its glyphs.
TEST(TextAtlas, ManySizesKeepTheGlyphPagesAndFontsBounded)
{
    ClientEngine engine;
    UiAtlas::SetRasterize(true);  // glyph pictures as a drawing client makes them
    struct Restore {
        ~Restore() { UiAtlas::SetRasterize(false); }
    } restore;
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    GameObject* go = GameObject::Create("Text", root->GetTransform());
    go->AddComponent<RectTransform>()->SetSizeDelta({1200, 700});
    auto* t = go->AddComponent<Text>();
    std::string many;
    for (char32_t c = U'亜'; c < U'亜' + 300; ++c) many += common::utf8::Encode(std::u32string(1, c));
    t->text = many;
    auto* ui = engine.Get<UiSystem>();
    int mostPages = 0;
    for (int size = 8; size <= 72; ++size) {
        t->fontSize = size;
        UiDrawList list;
        ui->BuildUi(list);
        mostPages = std::max(mostPages, UiAtlas::GlyphPageCount());
        EXPECT_LE(Font::OpenCount(), Font::kMaxOpenFonts + 1);
        size_t drawn = 0;
        for (const UiBatch& b : list.Batches()) drawn += b.indexCount / 6;
        EXPECT_EQ(drawn, 300u) << "size " << size;
    }
    EXPECT_GT(UiAtlas::GlyphGeneration(), 0u) << "the pages filled and were started afresh";
    EXPECT_LE(mostPages, UiAtlas::kGlyphPageBudget + 1);
}

// The faces of one file share one FreeType face set to each user's size: a size used after
// others measures and draws exactly as it did before them.
TEST(FontFaces, ASizeUsedAfterOthersMeasuresAndDrawsAsBefore)
{
    const std::string file = common::Settings().Get(common::setting::font_file);
    using Seen = std::tuple<int, int, int, int, int, int, int, std::vector<uint8_t>>;
    auto see = [](const FontFace& f) {
        int advance = 0, w = 0, h = 0, x0 = 0;
        std::vector<uint8_t> alpha;
        EXPECT_TRUE(f.Advance(U'猫', advance));
        EXPECT_TRUE(f.Render(U'猫', w, h, x0, alpha));
        return Seen{f.Ascent(), f.Descent(), f.LineSkip(), advance, w, h, x0, alpha};
    };
    std::string error;
    auto small = OpenFontFace(file, 14, error);
    ASSERT_TRUE(small) << error;
    const Seen first = see(*small);
    auto large = OpenFontFace(file, 60, error);
    ASSERT_TRUE(large) << error;
    const Seen big = see(*large);
    EXPECT_GT(std::get<5>(big), std::get<5>(first) * 3) << "each face keeps its own size";
    EXPECT_TRUE(see(*small) == first);
    large.reset();
    EXPECT_TRUE(see(*small) == first);
    EXPECT_TRUE(see(*OpenFontFace(file, 60, error)) == big);
}

}  // namespace

namespace {

class Wrapping : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameObject* root = GameObject::Create("Canvas");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        GameObject* go = GameObject::Create("Text", root->GetTransform());
        rt = go->AddComponent<RectTransform>();
        text = go->AddComponent<Text>();
        text->fontSize = 28;
    }
    // The lines of a text wrapped to a width of so many full-width characters.
    std::vector<std::string> Lines(const std::string& s, float chars)
    {
        text->text = s;
        rt->SetSizeDelta({chars * 28 + 1, 400});
        std::vector<std::string> out;
        for (const std::u32string& l : text->WrappedLines()) out.push_back(common::utf8::Encode(l));
        return out;
    }
    ClientEngine engine;
    RectTransform* rt = nullptr;
    Text* text = nullptr;
};

const char* const t_popups[] = {
    "このチャンネルにはルームがありません。\nルームを作成するか、チャンネルを変えてみて下さい。",
    "アプリが最新バージョンではありません。\nお手数ですがアップデートを行って下さい。",
    "このルームにはパスワードがかかっています。",
    "認証エラー\nこのIDはすでに使用されているか、パスワードが違います。",
    "IDとパスワードは半角英数字と記号で3〜16文字です。\nはじめての方は、入力したIDで新しく登録されます。",
    "TwitterIDを入力して応募して下さい。",
    "「ルーム名」（必須）を入力して下さい。",
    "すでにログイン中のIDです。\n意図しない切断をした場合は、\nしばらくおいてから再度ご接続下さい。",
};

TEST_F(Wrapping, JapaneseLinesBreakAtPhrasesAndKeepPunctuationWithTheirWords)
{
    struct Case {
        const char* text;
        float chars;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {t_popups[0], 12, {"このチャンネルには", "ルームがありません。", "ルームを作成するか、", "チャンネルを変えてみて", "下さい。"}},
        {t_popups[1], 10, {"アプリが最新", "バージョンで", "はありません。", "お手数ですが", "アップデートを行って", "下さい。"}},
        {t_popups[2], 6, {"この", "ルームには", "パスワードが", "かかってい", "ます。"}},
        {t_popups[2], 15, {"このルームにはパスワードが", "かかっています。"}},
        {t_popups[3], 12, {"認証エラー", "このIDはすでに", "使用されているか、", "パスワードが違います。"}},
        {t_popups[4], 6, {"IDと", "パスワードは", "半角英数字と", "記号で", "3〜16文字", "です。", "はじめての", "方は、", "入力したIDで",
                          "新しく", "登録され", "ます。"}},
        {t_popups[5], 10, {"TwitterIDを入力して", "応募して下さい。"}},
        {t_popups[6], 9, {"「ルーム名」", "（必須）を入力して", "下さい。"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.chars), c.lines) << c.text << " at " << c.chars;
}

TEST_F(Wrapping, NoLineStartsWithClosingMarksOrEndsWithOpeningOnes)
{
    const std::u32string noStart = U"。、」）ーぁぃぅぇぉっゃゅょァィゥェォッャュョ！？";
    const std::u32string noEnd = U"「（";
    // Splits seen before: a word cut, or its end left alone with the full stop.
    const std::pair<std::string, std::string> cuts[] = {{"ありません", "。"}, {"下さ", "い。"}, {"いま", "す。"}, {"パス", "ワード"}};
    for (const char* t : t_popups)
        for (float chars = 5; chars <= 24; chars += 0.5f) {
            const std::vector<std::string> lines = Lines(t, chars);
            for (size_t i = 0; i < lines.size(); ++i) {
                const std::u32string l = common::utf8::Decode(lines[i]);
                ASSERT_FALSE(l.empty()) << t << " at " << chars;
                EXPECT_EQ(noStart.find(l.front()), std::u32string::npos) << lines[i] << " at " << chars;
                EXPECT_EQ(noEnd.find(l.back()), std::u32string::npos) << lines[i] << " at " << chars;
                if (i + 1 < lines.size() && chars >= 8)
                    for (const auto& [end, start] : cuts)
                        EXPECT_FALSE(lines[i].ends_with(end) && lines[i + 1].starts_with(start))
                            << lines[i] << " / " << lines[i + 1] << " at " << chars;
            }
        }
}

}  // namespace
