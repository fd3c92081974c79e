#include "server/webapi/api/RankingsPage.h"

#include "common/MilitaryRanks.h"
#include "common/RankingPlaces.h"
#include "server/webapi/api/HtmlText.h"

namespace server::webapi {

namespace {

// One column on a phone, the two rankings side by side on a wider screen.
constexpr const char* kStyle =
    "body{margin:0;padding:12px;font-family:sans-serif;background:#1d2330;color:#eef0f4}"
    "h1{font-size:1.4em;margin:0 0 4px}"
    ".stamp{color:#aab1c0;font-size:.85em;margin:0 0 12px}"
    ".boards{display:grid;grid-template-columns:1fr;gap:16px}"
    "@media(min-width:600px){.boards{grid-template-columns:1fr 1fr}}"
    "section{background:#283044;border-radius:8px;padding:8px 10px}"
    "h2{font-size:1.15em;margin:4px 0 8px}"
    "ol{list-style:none;margin:0;padding:0}"
    "li{display:flex;align-items:center;gap:10px;padding:6px 0;border-top:1px solid #3a4460}"
    "li:first-child{border-top:none}"
    ".place{min-width:3.2em;font-weight:bold;text-align:right}"
    ".who{flex:1;min-width:0;overflow-wrap:anywhere}"
    ".id{color:#aab1c0;font-size:.85em}"
    ".rank{display:block;color:#f3c96b;font-size:.85em}"
    ".value{white-space:nowrap;font-weight:bold}"
    ".empty{color:#aab1c0}";

struct Board {
    const char* title;
    const std::vector<UserRecord>& users;
    bool byKills;
};

std::string Value(const UserRecord& u, bool byKills)
{
    return byKills ? std::to_string(u.winCount) + " キル" : "レート " + std::to_string(u.rate);
}

void AppendBoard(std::string& html, const Board& board)
{
    html += "<section><h2>";
    html += board.title;
    html += "</h2>";
    std::vector<int64_t> values;
    values.reserve(board.users.size());
    for (const UserRecord& u : board.users) values.push_back(board.byKills ? int64_t{u.winCount} : int64_t{u.rate});
    const std::vector<int> places = common::RankingPlaces(values);
    if (places.empty()) html += "<p class=\"empty\">まだ誰もいません</p>";
    else html += "<ol>";
    for (size_t i = 0; i < places.size(); ++i) {
        const UserRecord& u = board.users[i];
        html += "<li><span class=\"place\">" + std::to_string(places[i]) + " 位</span><span class=\"who\">";
        html += EscapeHtml(u.nickname) + "<span class=\"id\">@" + EscapeHtml(u.loginId) + "</span>";
        html += "<span class=\"rank\">";
        html += common::MilitaryRankName(common::MilitaryRank(u.winCount, u.rate));
        html += "</span></span><span class=\"value\">" + Value(u, board.byKills) + "</span></li>";
    }
    if (!places.empty()) html += "</ol>";
    html += "</section>";
}

}  // namespace

std::string RankingsPageHtml(const std::vector<UserRecord>& byRate, const std::vector<UserRecord>& byKills,
                             const std::string& timeStamp)
{
    std::string html = HtmlPageStart("ja", "ランキング", kStyle);
    html += "<h1>ランキング</h1><p class=\"stamp\">ランキング更新日時:" + EscapeHtml(timeStamp) + "</p><div class=\"boards\">";
    AppendBoard(html, {"レートランキング", byRate, false});
    AppendBoard(html, {"キル数ランキング", byKills, true});
    html += "</div>";
    html += kHtmlPageEnd;
    return html;
}

}  // namespace server::webapi
