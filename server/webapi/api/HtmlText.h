#pragma once
// Text from players and the store made safe to put between HTML tags or in a quoted
// attribute: malformed UTF-8 and control characters are dropped, markup characters escaped.
#include <string>
#include <string_view>

namespace server::webapi {

std::string EscapeHtml(std::string_view text);

// Our server-made pages: the content type, and the start of a page up to its open body
// (language, UTF-8, a phone's viewport, the title escaped, the style sheet as given).
inline constexpr const char* kHtmlContentType = "text/html; charset=utf-8";
std::string HtmlPageStart(std::string_view lang, std::string_view title, std::string_view style);
inline constexpr const char* kHtmlPageEnd = "</body></html>\n";

}  // namespace server::webapi
