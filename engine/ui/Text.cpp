#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/PlainText.h"
#include "common/Utf8.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/LineBreak.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace engine {

namespace {

// Writes out only on success; on false, Parse shows the tag as written. Names match exactly, in
// lower case. "#ff8000" gives 1, 0.502, 0 with alpha 1; two more digits set the alpha.
bool ParseColor(const std::string& v, Color& out)
{
    // Green is a light green, so that green lines read over a battle as well as on panels.
    static const struct { const char* name; Color c; } names[] = {
        {"red", {1, 0, 0}}, {"green", {0.3f, 0.86f, 0.3f}}, {"blue", {0, 0, 1}}, {"white", {1, 1, 1}},
        {"black", {0, 0, 0}}, {"yellow", {1, 0.92f, 0.016f}}, {"cyan", {0, 1, 1}}, {"magenta", {1, 0, 1}},
        {"orange", {1, 0.65f, 0}}, {"grey", {0.5f, 0.5f, 0.5f}}, {"gray", {0.5f, 0.5f, 0.5f}},
        {"lime", {0, 1, 0}}, {"purple", {0.5f, 0, 0.5f}}, {"brown", {0.65f, 0.16f, 0.16f}},
    };
    if (!v.empty() && v[0] == '#') {
        std::string hex = v.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        // Checked up front because stoi throws on "zz" and would read "1z" as 1.
        for (char ch : hex)
            if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
        auto byte = [&](size_t i) { return std::stoi(hex.substr(i, 2), nullptr, 16) / 255.0f; };
        out = {byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : 1.0f};
        return true;
    }
    for (auto& n : names)
        if (v == n.name) {
            out = n.c;
            return true;
        }
    return false;
}

}  // namespace

void Text::Awake()
{
    // Overwrites whatever raycastTarget held before waking; to make a text take presses from the
    // start, set raycastTargetDefault before this runs.
    Graphic::Awake();
    raycastTarget = raycastTargetDefault;
}

std::vector<Text::Run> Text::Parse(const std::string& text, bool rich, int baseSize)
{
    std::u32string s = common::utf8::Decode(text);
    std::vector<Run> out;
    std::vector<Color> colors;
    std::vector<int> sizes;
    auto emit = [&](char32_t cp) {
        out.push_back({cp, colors.empty() ? Color::White() : colors.back(), !colors.empty(), sizes.empty() ? baseSize : sizes.back()});
    };
    for (size_t i = 0; i < s.size(); ++i) {
        if (rich && s[i] == U'<') {
            size_t close = s.find(U'>', i);
            if (close != std::u32string::npos && close - i < 40) {
                std::string tag;
                for (size_t k = i + 1; k < close; ++k) tag.push_back(s[k] < 0x80 ? static_cast<char>(s[k]) : '?');
                bool known = true;
                Color c;
                if (tag.rfind("color=", 0) == 0 && ParseColor(tag.substr(6), c)) colors.push_back(c);
                else if (tag == "/color" && !colors.empty()) colors.pop_back();
                else if (tag.rfind("size=", 0) == 0 && tag.size() > 5 && tag.find_first_not_of("0123456789", 5) == std::string::npos &&
                         tag.size() < 9)
                    sizes.push_back(std::max(1, std::stoi(tag.substr(5))));
                else if (tag == "/size" && !sizes.empty()) sizes.pop_back();
                else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") {}
                else known = false;
                if (known) {
                    i = close;
                    continue;
                }
            }
        }
        emit(s[i]);
    }
    return out;
}

std::string Text::StripTags(const std::string& rich)
{
    std::u32string cps;
    for (const Run& r : Parse(rich, true, 1)) cps.push_back(r.cp);
    return common::utf8::Encode(cps);
}

float Text::PixelScale() const
{
    Canvas* c = Canvas::Of(GetTransform());
    float s = c ? c->ScaleFactor() : 1.0f;
    // A panel in the scene has no one screen size: its own setting decides.
    if (c && c->IsWorldSpace()) return s;
    // Also count the element's own scale, so that small text scaled up stays crisp.
    Vector3 ls = GetTransform()->LossyScale();
    float own = std::max(std::fabs(ls.x), std::fabs(ls.y));
    // BuildUi multiplies the vertices by this same lossy scale, so it already is pixels per unit
    // and replaces the canvas factor instead of multiplying it. An element scaled to almost
    // nothing keeps the canvas factor.
    if (own > 1e-4f) s = own;
    return s;
}

std::vector<Text::Line> Text::Layout(float maxWidth)
{
    std::vector<Line> lines(1);
    const std::string& file = fontFile.empty() ? GetGameObject()->GetEngine().Settings().Get(common::setting::font_file) : fontFile;
    float px = PixelScale();
    float lastSizeLine = static_cast<float>(fontSize);
    auto finishLine = [&](Line& l) {
        if (l.height <= 0) l.height = lastSizeLine * 1.15f * lineSpacing, l.ascent = lastSizeLine * 0.88f;
    };
    std::vector<Run> runs = Parse(text, supportRichText, fontSize);
    // Where the current line may break: the glyph that would start the next line.
    struct Chance {
        size_t at;
        float width;  // of the line before it
        LineBreak::Chance kind;
    };
    std::vector<Chance> chances;
    char32_t before = 0, beforeThat = 0;  // the characters before this one, 0 at a line's start
    for (size_t i = 0; i < runs.size(); ++i) {
        const Run& r = runs[i];
        if (r.cp == U'\n') {
            finishLine(lines.back());
            lines.emplace_back();
            chances.clear();
            before = beforeThat = 0;
            continue;
        }
        if (r.cp == U'\r') continue;
        // What is not text shows as the replacement mark, never as nothing.
        const char32_t cp = common::IsControlCharacter(r.cp, true) ? common::utf8::kReplacement : r.cp;
        int pixelSize = std::max(1, static_cast<int>(std::lround(r.size * px)));
        Font* font = Font::Get(file, pixelSize);
        if (!font) continue;
        float scale = static_cast<float>(r.size) / pixelSize;
        const Glyph& g = font->GetGlyph(cp);
        float adv = g.advance * scale;
        Line* line = &lines.back();
        const char32_t next = i + 1 < runs.size() ? runs[i + 1].cp : 0;
        const LineBreak::Chance here =
            line->glyphs.empty() ? LineBreak::Chance::None : LineBreak::Between(beforeThat, before, cp, next);
        if (here != LineBreak::Chance::None) chances.push_back({line->glyphs.size(), line->width, here});
        if (maxWidth > 0 && line->width + adv > maxWidth && !line->glyphs.empty()) {
            // At a space; else at the line's best chance (the last of the best), or (with
            // none) just before this glyph, taking the one before along when this one may
            // not start a line.
            size_t at = line->glyphs.size();
            float width = line->width;
            if (cp != U' ') {
                const Chance* best = nullptr;
                for (const Chance& c : chances)
                    if (!best || c.kind >= best->kind) best = &c;
                if (best) at = best->at, width = best->width;
                else if (line->glyphs.size() >= 2) at = line->glyphs.size() - 1, width = line->glyphs.back().x;
            }
            Line next;
            next.glyphs.assign(line->glyphs.begin() + at, line->glyphs.end());
            line->glyphs.resize(at);
            line->width = width;
            for (Placed& p : next.glyphs) p.x -= width;
            next.width = 0;
            for (Placed& p : next.glyphs) next.width = std::max(next.width, p.x + p.glyph->advance * p.scale);
            std::vector<Chance> kept;
            for (const Chance& c : chances)
                if (c.at > at) kept.push_back({c.at - at, c.width - width, c.kind});
            chances = std::move(kept);
            finishLine(*line);
            lines.push_back(std::move(next));
            line = &lines.back();
            if (cp == U' ' && line->glyphs.empty()) {  // no space at a line start
                beforeThat = before, before = cp;
                continue;
            }
        }
        line->glyphs.push_back({&g, cp, line->width, r.color, r.tinted, scale, font->Ascent() * scale});
        line->width += adv;
        line->height = std::max(line->height, font->LineHeight() * scale * lineSpacing);
        line->ascent = std::max(line->ascent, font->Ascent() * scale);
        lastSizeLine = static_cast<float>(r.size);
        beforeThat = before, before = cp;
    }
    finishLine(lines.back());
    return lines;
}

std::vector<std::u32string> Text::WrappedLines()
{
    RectTransform* rt = GetRectTransform();
    float maxW = horizontalOverflow == HorizontalWrapMode::Wrap && rt ? rt->GetRect().width : 0;
    std::vector<std::u32string> out;
    for (const Line& l : Layout(maxW)) {
        out.emplace_back();
        for (const Placed& p : l.glyphs) out.back().push_back(p.cp);
    }
    return out;
}

float Text::PreferredWidth()
{
    float w = 0;
    for (const Line& l : Layout(0)) w = std::max(w, l.width);
    return w;
}

float Text::PreferredHeight()
{
    RectTransform* rt = GetRectTransform();
    float maxW = horizontalOverflow == HorizontalWrapMode::Wrap && rt ? rt->GetRect().width : 0;
    float h = 0;
    for (const Line& l : Layout(maxW)) h += l.height;
    return h;
}

const Texture* Text::MainTexture() const { return _firstPage ? _firstPage : UiAtlas::WhitePage(); }

void Text::PopulateMesh(VertexHelper& vh)
{
    std::vector<VertexHelper> pages;
    PopulatePages(pages);
    if (pages.empty()) return;
    vh.texture = pages[0].texture;
    vh.vertices = std::move(pages[0].vertices);
    vh.indices = std::move(pages[0].indices);
}

void Text::PopulatePages(std::vector<VertexHelper>& pages)
{
    pages.clear();
    _firstPage = nullptr;
    RectTransform* rt = GetRectTransform();
    if (!rt || text.empty()) return;
    Rect r = rt->GetRect();
    float maxW = horizontalOverflow == HorizontalWrapMode::Wrap ? r.width : 0;
    std::vector<Line> lines = Layout(maxW);
    float total = 0;
    for (const Line& l : lines) total += l.height;
    int a = static_cast<int>(alignment);
    int col = a % 3, row = a / 3;
    // Top of the first line, y up.
    float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + total) * 0.5f : r.y + total;
    float y = top;
    for (const Line& l : lines) {
        if (verticalOverflow == VerticalWrapMode::Truncate && y - l.height < r.y - 0.5f) break;
        float x0 = col == 0 ? r.x : col == 1 ? r.x + (r.width - l.width) * 0.5f : r.x + r.width - l.width;
        // Glyph quads hang from the line's top; the tallest font on the line sets the baseline.
        float baseline = y - l.ascent;
        for (const Placed& p : l.glyphs) {
            const Glyph& g = *p.glyph;
            if (!g.page) continue;
            auto page = std::find_if(pages.begin(), pages.end(), [&](const VertexHelper& v) { return v.texture == g.page; });
            if (page == pages.end()) {
                page = pages.emplace(pages.end());
                page->texture = g.page;
            }
            Color c = p.tinted ? Color{p.color.r, p.color.g, p.color.b, p.color.a * color.a} : color;
            // The glyph's strip starts at its font's ascent above the baseline, y downwards.
            float stripTop = baseline + p.ascent;
            float gx = x0 + p.x + g.x * p.scale;
            float gTop = stripTop - g.y * p.scale;
            page->AddQuad({gx, gTop - g.h * p.scale, g.w * p.scale, g.h * p.scale}, g.uv, c);
        }
        y -= l.height;
    }
    if (!pages.empty()) _firstPage = pages[0].texture;
}

}  // namespace engine
