#pragma once
// The console's pages: one shell (style sheet, the menu, the operator's name and the sign-out
// button), forms that always carry the session's CSRF token, and small table helpers. Every
// text that reaches a page from players or the store goes through EscapeHtml.
#include <string>
#include <string_view>
#include <vector>

namespace server::webapi::ops {

// The page's frame; `op` empty for the sign-in page (no menu).
struct PageFrame {
    std::string_view title;
    std::string_view op;    // the operator's login ID
    std::string_view csrf;  // the session's token, for the sign-out form
    std::string_view notice = {};  // a line above the content: what an action did
    bool noticeIsError = false;
    std::string_view path = {};  // the page's own path, marked in the menu
};
std::string Page(const PageFrame& frame, std::string_view content);

// A POST form to a console path with the token and the given hidden fields (name, value).
std::string FormStart(std::string_view action, std::string_view csrf,
                      const std::vector<std::pair<std::string, std::string>>& hidden = {});
inline constexpr const char* kFormEnd = "</form>";

// A table with these headings; rows come as cells already made safe.
std::string Table(const std::vector<std::string>& headings, const std::vector<std::vector<std::string>>& rows,
                  std::string_view empty);

// A link to the player page of a login ID (escaped, the query encoded).
std::string PlayerLink(std::string_view loginId);
// Local "yyyy-MM-dd HH:mm:ss", or "—" for 0.
std::string TimeText(int64_t unixSeconds);

}  // namespace server::webapi::ops
