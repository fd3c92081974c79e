#pragma once
// ASCII "!".."~" to full-width forms and back, one UTF-16 unit at a time with 16-bit
// wrap-around and no range check. The UTF-8 forms cannot carry an unpaired surrogate: a unit
// that lands in the surrogate range becomes U+FFFD there; the UTF-16 forms keep every unit.
#include <cstdint>
#include <string>

namespace game {

class StringWidthConverter {
public:
    static constexpr uint16_t ConvertionConstant = 65248;

    static std::string ConvertToFullWidth(const std::string& halfWidthStr);
    static std::string ConvertToHalfWidth(const std::string& fullWidthStr);
    // As ConvertToFullWidth, but "," stays ASCII.
    static std::string ConvertToFullWidthNum(const std::string& halfWidthStr);

    static std::u16string ConvertToFullWidth(std::u16string units);
    static std::u16string ConvertToHalfWidth(std::u16string units);
    static std::u16string ConvertToFullWidthNum(std::u16string units);
};

}  // namespace game
