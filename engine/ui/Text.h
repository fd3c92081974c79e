#pragma once
// A text in a rectangle, in the interface font (setting font_file). Rich text: inline
// <color=#rrggbb>, <color=#rrggbbaa> or <color=name> ... </color>, <size=N> ... </size>,
// <b> and <i> (accepted, drawn plain); an unknown tag shows as written. Lines break at
// "\n" and, when wrapping, at the rectangle's width by the Japanese rules of LineBreak.h
// (at spaces in Latin text).
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 28;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    float lineSpacing = 1;
    std::string fontFile;  // empty: the font_file setting

    // Size the text needs: the widest line without wrapping, and the height of all lines
    // when wrapped to the current width.
    float PreferredWidth();
    float PreferredHeight();
    // The characters of each line as drawn in the current rectangle.
    std::vector<std::u32string> WrappedLines();

    // Glyphs lie on the atlas's glyph pages, a text's glyphs on one or more of them: it
    // draws once per page. PopulateMesh alone gives the glyphs of the first page.
    void PopulateMesh(VertexHelper& vh) override;
    void PopulatePages(std::vector<VertexHelper>& pages) override;
    const Texture* MainTexture() const override;
    bool raycastTargetDefault = false;

    void Awake() override;

    // The text with its tags removed.
    static std::string StripTags(const std::string& rich);

    struct Run {
        char32_t cp;
        Color color;
        bool tinted;  // false: the graphic's own colour
        int size;
    };
    // Characters with the colour and size tags applied.
    static std::vector<Run> Parse(const std::string& text, bool rich, int baseSize);

private:
    struct Placed {
        const struct Glyph* glyph;
        char32_t cp;
        float x;  // pen, element units from the line start
        Color color;
        bool tinted;
        float scale;   // element units per font pixel
        float ascent;  // of its font, element units
    };
    struct Line {
        std::vector<Placed> glyphs;
        float width = 0;
        float height = 0;
        float ascent = 0;
    };
    float PixelScale() const;
    std::vector<Line> Layout(float maxWidth);
    const Texture* _firstPage = nullptr;
};

}  // namespace engine
