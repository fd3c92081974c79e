#include "engine/ui/LineBreak.h"

#include <string_view>

namespace engine::LineBreak {

namespace {

bool In(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

// Never at a line's start.
bool ClosesOrFollows(char32_t c)
{
    return In(U"。、，．・：；？！ー～〜…‥」』）】〕〉》］｝〙〗’”ゝゞヽヾ々"
              U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
              U").,!?:;]}%",
              c);
}

// Never at a line's end.
bool Opens(char32_t c) { return In(U"「『（【〔〈《［｛〘〖‘“([{", c); }

// After these a sentence or a phrase ends.
bool EndsPhrase(char32_t c) { return In(U"。、，．！？」』）】〕〉》］｝…‥", c); }

bool IsHiragana(char32_t c) { return c >= 0x3041 && c <= 0x309F; }
bool IsKatakana(char32_t c) { return (c >= 0x30A0 && c <= 0x30FF) || (c >= 0xFF66 && c <= 0xFF9F); }
bool IsKanji(char32_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || c == U'々'; }
bool IsWide(char32_t c) { return c >= 0x2E80; }

// Case particles and their like, which end a phrase when they follow a word in kanji,
// katakana or Latin letters.
bool IsParticle(char32_t c) { return In(U"はがをにでとへものやか", c); }
// What may follow a particle in the same phrase ("では", "にも", "への").
bool ContinuesParticle(char32_t c) { return In(U"はもの", c); }

}  // namespace

Chance Between(char32_t beforeThat, char32_t before, char32_t after, char32_t afterThat)
{
    if (ClosesOrFollows(after) || Opens(before)) return Chance::None;
    if (before == U' ' || before == U'\u3000') return Chance::Good;
    if (after == U' ') return Chance::None;  // the space stays on this line
    if (!IsWide(before) && !IsWide(after)) return Chance::None;  // inside a Latin word
    if (EndsPhrase(before) || Opens(after)) return Chance::Good;
    // "です" holds no particle.
    if (IsParticle(before) && beforeThat != 0 && !IsHiragana(beforeThat) && !(before == U'で' && after == U'す'))
        return ContinuesParticle(after) ? Chance::Fair : Chance::Good;
    // A word in kanji or katakana starts after kana, and where the script changes between them.
    if (IsHiragana(before) && (IsKanji(after) || IsKatakana(after))) return Chance::Good;
    if ((IsKanji(before) && IsKatakana(after) && after != U'ー') || (IsKatakana(before) && IsKanji(after))) return Chance::Good;
    return ClosesOrFollows(afterThat) ? Chance::Poor : Chance::LastResort;
}

}  // namespace engine::LineBreak
