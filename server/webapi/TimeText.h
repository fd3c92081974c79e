#pragma once
// Date-and-time texts "yyyy-MM-dd HH:mm:ss" in the server's local time, as the game writes them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server::webapi {

std::string FormatLocalTime(int64_t unixSeconds);
// None unless the text is exactly that form and names a real time.
std::optional<int64_t> ParseLocalTime(std::string_view text);

}  // namespace server::webapi
