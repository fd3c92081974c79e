// What the interface text draws: malformed bytes, atlas pages, line breaks.
#include <gtest/gtest.h>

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

}  // namespace
