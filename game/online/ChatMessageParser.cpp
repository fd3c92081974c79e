/*
 * Turns a chat message into one string and back. The static Parse joins the values into tagged
 * lines; the member Parse cuts such a string at CR LF and stores each known line in the field its
 * two-character tag selects. Numeric lines pass through ReadNumber, so malformed text becomes 0
 * instead of an error.
 */
#include "game/online/ChatMessageParser.h"

#include <charconv>
#include <limits>

namespace game {

namespace {

// A decimal integer of type T, surrounding blanks allowed; anything else, or a value out
// of T's range, reads as 0.
template <class T> T ReadNumber(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    // Parsed as int64_t so that the limits of both uint32_t and int16_t can be compared without
    // wrapping; for int16_t, "70000" parses here, then fails the range test and gives 0.
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be consumed: "12a" stops at the letter and gives 0, not 12.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return 0;
    if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) || v > static_cast<int64_t>(std::numeric_limits<T>::max()))
        return 0;
    return static_cast<T>(v);
}

}  // namespace

std::string ChatMessageParser::Parse(const std::string& name, const std::string& loginID, const std::string& chatStr,
                                     uint32_t playerPoint, uint32_t losePoint, int16_t realtimePlayerID, int16_t charaType,
                                     int16_t rate, int32_t isGM)
{
    return "n:" + name + "\r\nl:" + loginID + "\r\ns:" + chatStr + "\r\nw:" + std::to_string(playerPoint) +
           "\r\nm:" + std::to_string(losePoint) + "\r\np:" + std::to_string(realtimePlayerID) +
           "\r\nc:" + std::to_string(charaType) + "\r\nr:" + std::to_string(rate) + "\r\ng:" + std::to_string(isGM);
}

void ChatMessageParser::Parse(const std::string& str)
{
    size_t start = 0;
    // A text ending in CR LF brings start to str.size(); that last round sees an empty line and
    // leaves at the break.
    while (start <= str.size()) {
        size_t end = str.find("\r\n", start);
        if (end == std::string::npos) end = str.size();
        std::string_view line(str.data() + start, end - start);
        if (line.size() >= 2) {
            std::string_view tag = line.substr(0, 2), value = line.substr(2);
            // A tag that occurs twice keeps its later value, and an unknown tag is skipped.
            if (tag == "n:") Name = value;
            else if (tag == "l:") LoginID = value;
            else if (tag == "s:") ChatStr = value;
            else if (tag == "w:") PlayerPoint = ReadNumber<uint32_t>(value);
            else if (tag == "m:") LosePoint = ReadNumber<uint32_t>(value);
            else if (tag == "p:") RealtimePlayerID = ReadNumber<int16_t>(value);
            else if (tag == "c:") CharaType = ReadNumber<int16_t>(value);
            else if (tag == "r:") Rate = ReadNumber<int16_t>(value);
            else if (tag == "g:") IsGM = ReadNumber<int32_t>(value);
        }
        if (end == str.size()) break;
        start = end + 2;
    }
}

}  // namespace game
