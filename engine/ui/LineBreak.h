#pragma once
// Where a line of Japanese or Latin text may break, by the usual Japanese rules: no line
// starts with closing punctuation, a prolonged sound mark or a small kana, none ends with an
// opening bracket; Latin words break only at spaces. A break after punctuation, after a
// particle or where a word starts is a good one; between any two other Japanese characters
// it is a last resort (it may split a word), and a poor one when it leaves a single
// character before closing punctuation to the next line ("す。").
namespace engine::LineBreak {

// Better chances compare greater.
enum class Chance { None, Poor, LastResort, Fair, Good };

// The chance of a break between `before` and `after`; `beforeThat` comes before `before`
// and `afterThat` after `after` (0 where there is none).
Chance Between(char32_t beforeThat, char32_t before, char32_t after, char32_t afterThat);

}  // namespace engine::LineBreak
