#pragma once
// Date-and-time texts in local time. The stored and exchanged form is "yyyy-MM-dd HH:mm:ss",
// which the game, the web API and the operator tool all write and read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common {

inline constexpr const char* kLocalTimeFormat = "%Y-%m-%d %H:%M:%S";

// strftime form; the stored form unless told.
std::string FormatLocalTime(int64_t unixSeconds, const char* format = kLocalTimeFormat);
// None unless the text is exactly the stored form and names a real time.
std::optional<int64_t> ParseLocalTime(std::string_view text);
// "M:SS" of a time into something (a battle); negative times read as 0:00.
std::string FormatMinutesSeconds(int64_t ms);

}  // namespace common
