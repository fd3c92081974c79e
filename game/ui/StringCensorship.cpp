#include "game/ui/StringCensorship.h"

#include "common/Utf16.h"
#include "common/VisibleText.h"

namespace game {

// Each Japanese word in hiragana, katakana and half-width katakana; English words in the
// cases to be caught; solicitation and spam words; rich-text mark-up openings last.
const std::array<std::string_view, 83> StringCensorship::_badStrs = {
    "ちんこ", "チンコ", "ﾁﾝｺ",
    "ちんぽ", "チンポ", "ﾁﾝﾎﾟ",
    "まんこ", "マンコ", "ﾏﾝｺ",
    "せっくす", "セックス", "ｾｯｸｽ",
    "おっぱい", "オッパイ", "ｵｯﾊﾟｲ",
    "ふぇら", "フェラ", "ﾌｪﾗ",
    "れいぷ", "レイプ", "ﾚｲﾌﾟ",
    "おなにー", "オナニー", "ｵﾅﾆｰ",
    "やりまん", "ヤリマン", "ﾔﾘﾏﾝ",
    "しね", "シネ", "ｼﾈ",
    "ころす", "コロス", "ｺﾛｽ",
    "うんこ", "ウンコ", "ｳﾝｺ",
    "くず", "クズ", "ｸｽﾞ",
    "ぶす", "ブス", "ﾌﾞｽ",
    "きもい", "キモイ", "ｷﾓｲ",
    "きちがい", "キチガイ", "ｷﾁｶﾞｲ",
    "がいじ", "ガイジ", "ｶﾞｲｼﾞ",
    "かたわ", "カタワ", "ｶﾀﾜ",
    "fuck", "Fuck", "FUCK",
    "shit", "Shit", "SHIT",
    "sex", "Sex", "SEX",
    "アルバイト", "英会話", "カジノ", "宝くじ", "競馬", "お花畑", "出会い系",
    "副業", "高収入", "稼げる", "儲かる", "援助交際", "ギャンブル", "競艇",
    "<color", "<b>", "<i>", "<size", "<material", "<quad",
};

// The blanks are the ordinary space and the full-width one, U+3000.
const std::array<std::string_view, 5> StringCensorship::_badNickName = {" ", "\u3000", "[", "]", ":"};

namespace {
// A hit anywhere in the text counts, even inside a longer word. Case matters, so each spelling
// needs its own entry.
template <size_t N> bool ContainsAny(const std::string& str, const std::array<std::string_view, N>& entries)
{
    const std::u16string text = common::ToUtf16(str);
    for (std::string_view entry : entries)
        if (text.find(common::ToUtf16(entry)) != std::u16string::npos) return true;
    return false;
}
}  // namespace

bool StringCensorship::IsBadStrContent(const std::string& str) { return ContainsAny(str, _badStrs); }

bool StringCensorship::IsBadNicknameContent(const std::string& str)
{
    // A name of blanks, fillers, marks or bidirectional controls alone shows nothing to the
    // others, and zero-width characters inside it could make it pass for another.
    return ContainsAny(str, _badNickName) || !common::VisibleName(str);
}

std::string StringCensorship::Exec(const std::string& str)
{
    std::u16string text = common::ToUtf16(str);
    for (std::string_view entry : _badStrs) {
        const std::u16string bad = common::ToUtf16(entry);
        // The mask is as long as the word, so the text keeps its length: "うんこ" becomes "***".
        const std::u16string mask(bad.size(), u'*');
        // The search goes on behind the mask, so every occurrence is covered and no part is
        // scanned twice for the same word.
        for (size_t at = text.find(bad); at != std::u16string::npos; at = text.find(bad, at + mask.size()))
            text.replace(at, bad.size(), mask);
    }
    return common::ToUtf8(text);
}

// Hides the whole text, with one asterisk per UTF-16 unit.
std::string StringCensorship::GetKetuana(const std::string& str) { return std::string(common::Utf16Length(str), '*'); }

}  // namespace game
