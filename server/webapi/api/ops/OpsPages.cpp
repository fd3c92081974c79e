// The console's pages: what is live, what players reported, whom the judge suspects, one
// player, the operator texts and the audit.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "common/HostName.h"
#include "common/MilitaryRanks.h"
#include "common/TimeText.h"
#include "common/UrlEncode.h"
#include "server/webapi/api/HtmlText.h"
#include "server/webapi/api/Replies.h"
#include "server/webapi/api/ops/OpsConsole.h"
#include "server/webapi/api/ops/OpsHtml.h"

namespace server::webapi::ops {

namespace {

constexpr int kListed = 200;  // rows of a list page
constexpr size_t kMaxBattleId = 128;  // far past any id a node makes

std::string Num(int64_t n) { return std::to_string(n); }

std::string Box(const std::string& heading, const std::string& inner)
{
    return (heading.empty() ? "" : "<h2>" + EscapeHtml(heading) + "</h2>") + "<div class=\"box\">" + inner + "</div>";
}

// The first line of a text, cut to a list cell's length.
std::string Excerpt(const std::string& text, size_t max = 80)
{
    std::string line = text.substr(0, text.find('\n'));
    if (line.size() > max) {
        size_t cut = max;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
        line = line.substr(0, cut) + "…";
    }
    return EscapeHtml(line);
}

// Why a looked-up row is not shown: it is not there, or the store did not answer.
std::string NotFoundText(StoreStatus status, const std::string& what)
{
    return status == StoreStatus::Failed ? "データベースに接続できません" : what + "は見つかりません";
}

std::string BattleLink(const std::string& id)
{
    return "<a href=\"/ops/battle?id=" + common::UrlEncode(id) + "\">" + EscapeHtml(id) + "</a>";
}

// A listed claim's or kill's battle, with the time into it.
std::string BattleMomentCell(const BattleMoment& b)
{
    return b.id.empty() ? "—" : BattleLink(b.id) + " " + common::FormatMinutesSeconds(b.ms);
}

// What a battle's node told of it: where, when, who, and its recording's path on that node.
std::string BattleFacts(const BattleRecord& b, bool linkId)
{
    std::string members;
    for (const std::string& m : b.members) members += (members.empty() ? "" : ", ") + PlayerLink(m);
    return "<dl><dt>ID</dt><dd>" + (linkId ? BattleLink(b.id) : EscapeHtml(b.id)) + "</dd><dt>ルーム</dt><dd>" +
           EscapeHtml(b.room) + "</dd><dt>ノード</dt><dd>" + EscapeHtml(b.node) + "</dd><dt>開始</dt><dd>" +
           TimeText(b.start) + "</dd><dt>終了</dt><dd>" + (b.end > 0 ? TimeText(b.end) : "進行中") +
           "</dd><dt>メンバー</dt><dd>" + (members.empty() ? "—" : members) + "</dd><dt>録画</dt><dd>" +
           (b.file.empty() ? "<span class=\"muted\">なし</span>" : "<code>" + EscapeHtml(b.file) + "</code>") +
           "</dd></dl>";
}

}  // namespace

std::string OpsConsole::StatusPage(Visit& v)
{
    const bool answers = _store.Answers();
    const bool maintenance = _handlers.InMaintenance();
    std::string html = "<h1>状況</h1>";
    html += Box("Web API", Table({"ノード", "データベース", "メンテナンス"},
                                 {{EscapeHtml(common::HostName()),
                                   answers ? "<span class=\"ok\">接続中</span>" : "<span class=\"bad\">応答なし</span>",
                                   maintenance ? "<span class=\"bad\">メンテナンス中</span>" : "通常"}},
                                 ""));
    const auto nodes = _nodes.Live(v.now);
    std::vector<std::vector<std::string>> nodeRows, roomRows;
    int64_t ccu = 0;
    for (const auto& n : nodes) {
        const bool room = n.service == "room";
        ccu += n.report.ccu;
        nodeRows.push_back({"リンク", room ? "ルーム" : "チャット", EscapeHtml(n.report.address), Num(n.report.ccu),
                            Num(n.report.count) + (room ? " ルーム" : " チャンネル"),
                            Num(v.now - n.heardAt) + " 秒前"});
        for (const auto& r : n.report.rooms) {
            std::string members;
            for (const auto& m : r.members) members += (members.empty() ? "" : ", ") + PlayerLink(m);
            roomRows.push_back({EscapeHtml(r.name), EscapeHtml(n.report.address),
                                Num(static_cast<int64_t>(r.members.size())) + " / " + Num(r.capacity), members});
        }
    }
    html += Box("リアルタイムサーバー (同時接続 " + Num(ccu) + ")",
                Table({"出所", "種類", "ノード", "同時接続", "数", "最終報告"}, nodeRows,
                      "このノードにつながっているルーム・チャットサーバーはありません") +
                    "<p class=\"muted\">リンク: このWeb APIノードに報告しているノード</p>");
    html += Box("ルーム", Table({"ルーム名", "ノード", "人数", "メンバー"}, roomRows, "ルームはありません"));
    return Framed(v, "状況", html);
}

std::string OpsConsole::ReportsPage(Visit& v)
{
    std::vector<std::vector<std::string>> rows;
    for (const ReportRecord& r : _store.ListReports(kListed))
        rows.push_back({"<a href=\"/ops/report?id=" + Num(r.id) + "\">#" + Num(r.id) + "</a>", TimeText(r.createdAt),
                        PlayerLink(r.reporterLogin), EscapeHtml(r.title), Excerpt(r.content),
                        r.battle.empty() ? "—" : BattleLink(r.battle)});
    return Framed(v, "通報", "<h1>通報 (新しい順)</h1>" +
                                 Box("", Table({"番号", "日時", "通報者", "件名", "内容", "対戦"}, rows, "通報はありません")));
}

std::string OpsConsole::ReportPage(Visit& v)
{
    const std::string* id = v.form.Find("id");
    const auto wanted = id ? ParseInteger(*id, 1, INT64_MAX) : std::nullopt;
    ReportRecord r;
    const StoreStatus found = wanted ? _store.FindReport(*wanted, r) : StoreStatus::NotFound;
    if (found != StoreStatus::Ok)
        return Framed(v, "通報", "<h1>通報</h1><p class=\"muted\">" + NotFoundText(found, "その通報") + "</p>");
    std::string html = "<h1>通報 #" + Num(r.id) + "</h1>";
    html += Box("", "<dl><dt>日時</dt><dd>" + TimeText(r.createdAt) + "</dd><dt>通報者</dt><dd>" +
                        PlayerLink(r.reporterLogin) + "</dd><dt>送信元</dt><dd>" + EscapeHtml(r.address) +
                        "</dd><dt>件名</dt><dd>" + EscapeHtml(r.title) + "</dd></dl>");
    if (r.battle.empty()) {
        html += Box("対戦", "<p class=\"muted\">記録された対戦はありません</p>");
    } else {
        BattleRecord b;
        const StoreStatus battle = _store.FindBattle(r.battle, b);
        html += Box("対戦", battle == StoreStatus::Ok
                                ? BattleFacts(b, true)
                                : "<p>" + BattleLink(r.battle) + "</p><p class=\"muted\">" +
                                      NotFoundText(battle, "その対戦の記録") + "</p>");
    }
    html += Box("内容とチャットログ", "<pre>" + EscapeHtml(r.content) + "</pre>");
    return Framed(v, "通報 #" + Num(r.id), html);
}

std::string OpsConsole::BattlePage(Visit& v)
{
    const std::string* id = v.form.Find("id");
    BattleRecord b;
    const StoreStatus found =
        id && !id->empty() && id->size() <= kMaxBattleId ? _store.FindBattle(*id, b) : StoreStatus::NotFound;
    if (found != StoreStatus::Ok)
        return Framed(v, "対戦", "<h1>対戦</h1><p class=\"muted\">" + NotFoundText(found, "その対戦") + "</p>");
    std::string html = "<h1>対戦 " + EscapeHtml(b.id) + "</h1>";
    html += Box("", BattleFacts(b, false));
    std::vector<std::vector<std::string>> rows;
    for (const std::string& m : b.members) {
        UserRecord u;
        const bool known = _store.FindUser(m, u) == StoreStatus::Ok;
        rows.push_back({PlayerLink(m), known ? EscapeHtml(u.nickname) : "—", known ? Num(u.rate) : "—",
                        known && u.banUntil > v.now ? "<span class=\"bad\">" + TimeText(u.banUntil) + " まで</span>" : ""});
    }
    html += Box("メンバー (" + Num(static_cast<int64_t>(b.members.size())) + " 人)",
                Table({"ID", "ニックネーム", "レート", "BAN"}, rows, "メンバーの記録はありません"));
    return Framed(v, "対戦 " + b.id, html);
}

std::string OpsConsole::SuspectsPage(Visit& v)
{
    std::vector<std::vector<std::string>> suspects, pairs;
    for (const SuspectRecord& s : _store.ListSuspects(kListed))
        suspects.push_back({PlayerLink(s.loginId), Num(s.refused), Num(s.rateOff), Num(s.pointsOver), Num(s.maxRate),
                            Num(s.maxPoints), TimeText(s.lastAt), BattleMomentCell(s.battle)});
    for (const FarmedPairRecord& p : _store.ListFarmedPairs(kListed))
        pairs.push_back(
            {PlayerLink(p.killer), PlayerLink(p.victim), Num(p.kills), TimeText(p.lastAt), BattleMomentCell(p.battle)});
    std::string html = "<h1>不正の疑い</h1>";
    html += Box("結果の申告が合わないアカウント",
                Table({"ID", "裏付けなし", "レート違い", "ポイント過大", "最大レート", "最大ポイント", "最終", "対戦"}, suspects,
                      "疑わしいアカウントはありません"));
    html += Box("同じ相手を倒し続けた組", Table({"倒した側", "倒された側", "数えなかったキル", "最終", "対戦"}, pairs,
                                                "該当する組はありません"));
    return Framed(v, "不正の疑い", html);
}

std::string OpsConsole::PlayerPage(Visit& v, const std::string& loginId)
{
    std::string html = "<h1>プレイヤー</h1>";
    html += "<div class=\"box\"><form method=\"get\" action=\"/ops/player\" class=\"row\"><input name=\"id\" "
            "placeholder=\"ID\" maxlength=\"64\" value=\"" +
            EscapeHtml(loginId) + "\"><button type=\"submit\">表示</button></form></div>";
    if (loginId.empty()) return Framed(v, "プレイヤー", html);
    UserRecord u;
    const StoreStatus found = _store.FindUser(loginId, u);
    if (found != StoreStatus::Ok) {
        html += "<p class=\"muted\">" +
                std::string(found == StoreStatus::NotFound ? "そのIDのアカウントはありません" : "データベースに接続できません") +
                "</p>";
        return Framed(v, "プレイヤー", html);
    }
    const bool banned = u.banUntil > v.now;
    html += Box(u.nickname, "<dl><dt>ID</dt><dd>" + EscapeHtml(u.loginId) + "</dd><dt>ニックネーム</dt><dd>" +
                                EscapeHtml(u.nickname) + "</dd><dt>称号</dt><dd>" +
                                EscapeHtml(common::MilitaryRankName(common::MilitaryRank(u.winCount, u.rate))) +
                                "</dd><dt>レート</dt><dd>" + Num(u.rate) + "</dd><dt>キル / デス</dt><dd>" +
                                Num(u.winCount) + " / " + Num(u.loseCount) + "</dd><dt>ポイント</dt><dd>" +
                                Num(u.playerPoint) + "</dd><dt>都道府県</dt><dd>" + EscapeHtml(u.todohuken) +
                                "</dd><dt>キャラクター</dt><dd>" + Num(u.charaType) + "</dd><dt>GM</dt><dd>" +
                                (u.gameMaster ? "はい" : "いいえ") + "</dd><dt>BAN</dt><dd>" +
                                (banned ? "<span class=\"bad\">" + TimeText(u.banUntil) + " まで</span>" : "なし") +
                                "</dd></dl>");
    std::vector<std::vector<std::string>> sessions;
    for (int64_t seen : _store.GameSessionsOf(u.uniqueId)) sessions.push_back({TimeText(seen)});
    html += Box("ゲームのセッション", Table({"最終アクセス"}, sessions, "セッションはありません"));

    const std::vector<std::pair<std::string, std::string>> who = {{"id", u.loginId}};
    std::string actions = FormStart("/ops/ban", v.csrf, who) +
                          "<div class=\"row\"><label>終了日時 <input type=\"datetime-local\" name=\"until\" "
                          "required></label><button type=\"submit\" class=\"danger\">BANする</button></div>" +
                          kFormEnd;
    if (banned)
        actions += FormStart("/ops/unban", v.csrf, who) +
                   "<div class=\"row\"><button type=\"submit\">BANを解除</button></div>" + kFormEnd;
    actions += FormStart("/ops/gm", v.csrf, {{"id", u.loginId}, {"on", u.gameMaster ? "0" : "1"}}) +
               "<div class=\"row\"><button type=\"submit\"" + (u.gameMaster ? " class=\"danger\"" : "") + ">" +
               (u.gameMaster ? "GMをやめさせる" : "GMにする") + "</button></div>" + kFormEnd;
    html += Box("操作", actions);
    return Framed(v, u.loginId, html);
}

std::string OpsConsole::CampaignPage(Visit& v)
{
    // What the operator sent back when it was refused; else the stored record, one member a line.
    std::string shown;
    if (const std::string* sent = v.form.Find("text"); sent && v.failed) {
        shown = *sent;
    } else {
        const std::string stored = _store.GetText(kTextCampaign);
        const auto record = nlohmann::ordered_json::parse(stored.empty() ? NoCampaignText() : stored, nullptr, false);
        shown = record.is_discarded() ? stored : record.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    std::string html = "<h1>キャンペーン</h1>";
    html += Box("", FormStart("/ops/campaign", v.csrf) + "<textarea name=\"text\" spellcheck=\"false\">" +
                        EscapeHtml(shown) +
                        "</textarea><div class=\"row\"><button type=\"submit\">保存</button><span class=\"muted\">"
                        "campaign_id が -1 ならキャンペーンなし。日時は yyyy-MM-dd HH:mm:ss</span></div>" +
                        kFormEnd);
    return Framed(v, "キャンペーン", html);
}

std::string OpsConsole::VersionPage(Visit& v)
{
    const std::string stored = _store.GetText(kTextVersion);
    const std::string current = stored.empty() ? _settings.Get(common::setting::app_version) : stored;
    std::string html = "<h1>バージョン</h1>";
    html += Box("", "<p>最新バージョンとして伝えているもの: <strong>" + EscapeHtml(current) + "</strong></p>" +
                        FormStart("/ops/version", v.csrf) +
                        "<div class=\"row\"><input name=\"version\" required maxlength=\"32\" value=\"" +
                        EscapeHtml(current) + "\"><button type=\"submit\">変更</button></div>" + kFormEnd);
    return Framed(v, "バージョン", html);
}

std::string OpsConsole::MaintenancePage(Visit& v)
{
    const bool on = _handlers.InMaintenance();
    std::string html = "<h1>メンテナンス</h1>";
    html += Box("", std::string("<p>現在: ") +
                        (on ? "<span class=\"bad\">メンテナンス中 (ログインできません)</span>" : "<span class=\"ok\">通常</span>") +
                        "</p>" + FormStart("/ops/maintenance", v.csrf, {{"on", on ? "0" : "1"}}) +
                        "<div class=\"row\"><button type=\"submit\"" + (on ? "" : " class=\"danger\"") + ">" +
                        (on ? "メンテナンスを終える" : "メンテナンスを始める") + "</button></div>" + kFormEnd);
    return Framed(v, "メンテナンス", html);
}

std::string OpsConsole::AuditPage(Visit& v)
{
    std::vector<std::vector<std::string>> rows;
    for (const AuditRecord& a : _store.ListAudit(kListed))
        rows.push_back({TimeText(a.at), PlayerLink(a.who), EscapeHtml(a.what), EscapeHtml(a.address)});
    return Framed(v, "操作記録", "<h1>操作記録 (新しい順)</h1>" +
                                     Box("", Table({"日時", "誰が", "何を", "どこから"}, rows, "記録はありません")));
}

}  // namespace server::webapi::ops
