#include "server/webapi/api/ops/OpsHtml.h"

#include "common/TimeText.h"
#include "common/UrlEncode.h"
#include "server/webapi/api/HtmlText.h"

namespace server::webapi::ops {

namespace {

// Readable on a phone: the menu wraps, tables scroll sideways inside their box.
constexpr const char* kStyle =
    "*{box-sizing:border-box}"
    "body{margin:0;font-family:sans-serif;background:#f3f4f7;color:#1d2330;font-size:15px}"
    "header{background:#1d2330;color:#eef0f4;padding:8px 12px;display:flex;flex-wrap:wrap;align-items:center;gap:6px 14px}"
    "header strong{font-size:1.1em;margin-right:6px}"
    "nav{display:flex;flex-wrap:wrap;gap:4px 12px;flex:1}"
    "nav a{color:#f3c96b;text-decoration:none;white-space:nowrap}"
    "nav a[aria-current]{color:#fff;border-bottom:2px solid #f3c96b}"
    ".who{color:#aab1c0;font-size:.9em;display:flex;gap:8px;align-items:center;margin-left:auto}"
    "@media(max-width:700px){nav{order:3;flex-basis:100%;gap:6px 14px;padding-top:4px;border-top:1px solid #3a4460}"
    "nav a{padding:2px 0}main{padding:10px}}"
    "main{padding:12px;max-width:1100px;margin:0 auto}"
    "h1{font-size:1.3em;margin:4px 0 12px}"
    "h2{font-size:1.1em;margin:18px 0 8px}"
    ".box{background:#fff;border:1px solid #d6d9e0;border-radius:6px;padding:10px;margin:0 0 12px;overflow-x:auto}"
    ".box p{margin:2px 0 8px}.box p:last-child{margin-bottom:2px}"
    "table{border-collapse:collapse;width:100%}"
    "th,td{text-align:left;padding:5px 8px;border-bottom:1px solid #e4e6eb;vertical-align:top;overflow-wrap:break-word}"
    "th{background:#eef0f4;font-weight:600;white-space:nowrap}"
    "pre{white-space:pre-wrap;overflow-wrap:anywhere;background:#f7f7f9;padding:8px;border-radius:4px;margin:0}"
    "form{margin:0}"
    ".row{display:flex;flex-wrap:wrap;gap:8px;align-items:center;margin:6px 0}"
    "input,textarea,button{font:inherit;padding:5px 8px;border:1px solid #b9bec9;border-radius:4px;max-width:100%}"
    "textarea{width:100%;min-height:12em;font-family:monospace}"
    "button{background:#2d5fd3;color:#fff;border-color:#2d5fd3;cursor:pointer}"
    "button.danger{background:#c0392b;border-color:#c0392b}"
    "header button{background:none;border:1px solid #aab1c0;color:#eef0f4;padding:2px 8px}"
    ".notice{padding:8px 10px;border-radius:4px;margin:0 0 12px;background:#e3f4e8;border:1px solid #9fd3ae}"
    ".notice.error{background:#fbe6e4;border-color:#e6a39b}"
    ".muted{color:#6b7280}"
    ".ok{color:#1e7e34;font-weight:600}.bad{color:#c0392b;font-weight:600}"
    ".login{max-width:360px;margin:40px auto}"
    ".login input{width:100%;margin:4px 0 10px}"
    "dl{display:grid;grid-template-columns:max-content 1fr;gap:4px 14px;margin:0}"
    "dt{color:#6b7280}dd{margin:0;overflow-wrap:anywhere}";

constexpr const char* kMenu[][2] = {
    {"/ops/status", "状況"},       {"/ops/reports", "通報"},   {"/ops/suspects", "不正の疑い"},
    {"/ops/player", "プレイヤー"}, {"/ops/campaign", "キャンペーン"}, {"/ops/version", "バージョン"},
    {"/ops/maintenance", "メンテナンス"}, {"/ops/audit", "操作記録"},
};

}  // namespace

std::string Page(const PageFrame& frame, std::string_view content)
{
    std::string html = HtmlPageStart("ja", std::string(frame.title) + " - Pomtaro 運営", kStyle);
    html += "<header><strong>Pomtaro 運営</strong>";
    if (!frame.op.empty()) {
        html += "<nav>";
        for (const auto& [path, label] : kMenu)
            html += std::string("<a href=\"") + path + "\"" + (frame.path == path ? " aria-current=\"page\"" : "") + ">" +
                    label + "</a>";
        html += "</nav><div class=\"who\"><span>" + EscapeHtml(frame.op) + "</span>";
        html += FormStart("/ops/logout", frame.csrf) + "<button type=\"submit\">ログアウト</button>" + kFormEnd;
        html += "</div>";
    }
    html += "</header><main>";
    if (!frame.notice.empty())
        html += std::string("<p class=\"notice") + (frame.noticeIsError ? " error" : "") + "\">" +
                EscapeHtml(frame.notice) + "</p>";
    html += content;
    html += "</main>";
    html += kHtmlPageEnd;
    return html;
}

std::string FormStart(std::string_view action, std::string_view csrf,
                      const std::vector<std::pair<std::string, std::string>>& hidden)
{
    std::string html = "<form method=\"post\" action=\"" + EscapeHtml(action) + "\">";
    html += "<input type=\"hidden\" name=\"csrf\" value=\"" + EscapeHtml(csrf) + "\">";
    for (const auto& [name, value] : hidden)
        html += "<input type=\"hidden\" name=\"" + EscapeHtml(name) + "\" value=\"" + EscapeHtml(value) + "\">";
    return html;
}

std::string Table(const std::vector<std::string>& headings, const std::vector<std::vector<std::string>>& rows,
                  std::string_view empty)
{
    if (rows.empty()) return "<p class=\"muted\">" + EscapeHtml(empty) + "</p>";
    std::string html = "<table><thead><tr>";
    for (const auto& h : headings) html += "<th>" + EscapeHtml(h) + "</th>";
    html += "</tr></thead><tbody>";
    for (const auto& row : rows) {
        html += "<tr>";
        for (const auto& cell : row) html += "<td>" + cell + "</td>";
        html += "</tr>";
    }
    html += "</tbody></table>";
    return html;
}

std::string PlayerLink(std::string_view loginId)
{
    return "<a href=\"/ops/player?id=" + common::UrlEncode(loginId) + "\">" + EscapeHtml(loginId) + "</a>";
}

std::string TimeText(int64_t unixSeconds) { return unixSeconds > 0 ? common::FormatLocalTime(unixSeconds) : "—"; }

}  // namespace server::webapi::ops
