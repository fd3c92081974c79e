/*
 * Shifts each UTF-16 unit by one constant; the UTF-8 overloads convert to UTF-16, call the
 * overload of the same name and convert back.
 */
#include "game/ui/StringWidthConverter.h"

#include "common/Utf16.h"

namespace game {

std::u16string StringWidthConverter::ConvertToFullWidth(std::u16string units)
{
    // "!" is 0x21 and 65248 is 0xFEE0, so the sum is 0xFF01, the full-width "!". A space becomes
    // 0xFF00, not the ideographic space 0x3000.
    for (auto& u : units) u = static_cast<char16_t>(u + ConvertionConstant);
    return units;
}

std::u16string StringWidthConverter::ConvertToHalfWidth(std::u16string units)
{
    // 0xFF01 gives 0x21 again; a unit below the constant wraps round, so 0x21 becomes 0x0141.
    for (auto& u : units) u = static_cast<char16_t>(u - ConvertionConstant);
    return units;
}

std::u16string StringWidthConverter::ConvertToFullWidthNum(std::u16string units)
{
    for (auto& u : units)
        if (u != u',') u = static_cast<char16_t>(u + ConvertionConstant);
    return units;
}

std::string StringWidthConverter::ConvertToFullWidth(const std::string& halfWidthStr)
{
    return common::ToUtf8(ConvertToFullWidth(common::ToUtf16(halfWidthStr)));
}

std::string StringWidthConverter::ConvertToHalfWidth(const std::string& fullWidthStr)
{
    return common::ToUtf8(ConvertToHalfWidth(common::ToUtf16(fullWidthStr)));
}

std::string StringWidthConverter::ConvertToFullWidthNum(const std::string& halfWidthStr)
{
    return common::ToUtf8(ConvertToFullWidthNum(common::ToUtf16(halfWidthStr)));
}

}  // namespace game
