#pragma once
// Text from players and the store made safe to put between HTML tags or in a quoted
// attribute: malformed UTF-8 and control characters are dropped, markup characters escaped.
#include <string>
#include <string_view>

namespace server::webapi {

std::string EscapeHtml(std::string_view text);

}  // namespace server::webapi
