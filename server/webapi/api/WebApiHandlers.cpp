#include "server/webapi/api/WebApiHandlers.h"

#include <chrono>
#include <stdexcept>

#include "common/Log.h"
#include "common/Ticket.h"
#include "common/TimeText.h"
#include "common/VisibleText.h"
#include "server/webapi/HouseAds.h"
#include "server/webapi/api/HtmlText.h"
#include "server/webapi/api/RankingsPage.h"
#include "server/webapi/api/Replies.h"
#include "server/webapi/ReportAddress.h"
#include "server/webapi/store/SqliteStore.h"

namespace server::webapi {

namespace {

constexpr int64_t kRankingRebuildMs = 60'000;
// Operators change these texts from another process; a second's delay is fine.
constexpr int64_t kTextCacheMs = 1'000;
constexpr int kRankingSize = 100;
// A nickname may change once a day.
constexpr int64_t kNicknameInterval = 24 * 60 * 60;

Reply Word(const char* word) { return Reply{word, ""}; }

double NowSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Reply FromStatus(StoreStatus s)
{
    switch (s) {
    case StoreStatus::Ok: return Word(kOk);
    case StoreStatus::NotFound: return Word(kSessionTimeoutUid);  // the account went away
    default: return Word(kErrorDb);
    }
}

}  // namespace

const std::string& Call::Text(const char* field) const
{
    const std::string* value = form.Find(field);
    if (!value || !common::FindWebField(description, field))
        throw std::logic_error(std::string("field ") + field + " is not declared for " + description.path);
    return *value;
}

int64_t Call::Int(const char* field) const
{
    auto v = ParseInteger(Text(field), INT64_MIN, INT64_MAX);
    if (!v) throw std::logic_error(std::string("field ") + field + " is no integer");
    return *v;
}

WebApiHandlers::WebApiHandlers(const common::Settings& settings, Store& store, TicketRevocations& revocations,
                               ClaimJudge& judge)
    : _settings(settings),
      _store(store),
      _revocations(revocations),
      _judge(judge),
      _vouchResults(settings.Get(common::setting::vouch_results) == 1),
      _addressLimits(settings.Get(common::setting::webapi_logins_per_minute), settings.Get(common::setting::webapi_accounts_per_hour)),
      _reportQuota(settings.Get(common::setting::webapi_reports_per_hour), settings.Get(common::setting::webapi_report_bytes_per_hour)),
      _sessionTimeout(std::max(1, settings.Get(common::setting::session_timeout))),
      _rankingsPageMs(int64_t{settings.Get(common::setting::rankings_page_seconds)} * 1000)
{
    _passwordCost.opsLimit = static_cast<unsigned long long>(std::max(1, settings.Get(common::setting::pwhash_opslimit)));
    _passwordCost.memLimit = static_cast<size_t>(std::max(8, settings.Get(common::setting::pwhash_memlimit_kib))) * 1024;
    const int loginThreads = std::max(1, settings.Get(common::setting::webapi_login_threads));
    // Hashing is the one heavy thing the API does; at a lower priority it only takes the
    // time the other requests leave. The short queue turns a login flood into quick "error"s.
    _loginPool = std::make_unique<WorkerPool>(loginThreads, static_cast<size_t>(loginThreads) * 16, 10);
}

bool WebApiHandlers::InMaintenance() { return _store.GetText(kTextMaintenance) == "1"; }

WebApiHandlers::Gate WebApiHandlers::PasswordGate(const std::string& loginId, const std::string& address, int64_t now,
                                                  UserRecord& user)
{
    if (_throttle.Blocked(loginId, address, now)) return Gate::Blocked;
    const StoreStatus found = _store.FindUser(loginId, user);
    if (found == StoreStatus::Failed) return Gate::StoreFailed;
    // Every path after this hashes once; an address past its share is refused before the queue.
    if (!_addressLimits.TakePasswordCheck(address, NowSeconds())) return Gate::OverShare;
    return found == StoreStatus::NotFound ? Gate::Unknown : Gate::Open;
}

PasswordVerdict WebApiHandlers::Verify(const UserRecord& user, const std::string& password, const std::string& address,
                                       int64_t now)
{
    bool ok = false;
    bool rehash = false;
    if (!_loginPool->Call([&] {
            ok = VerifyPassword(user.passwordHash, password);
            rehash = ok && NeedsRehash(user.passwordHash, _passwordCost);
        }))
        return PasswordVerdict::Busy;
    if (!ok) {
        _throttle.Failed(user.loginId, address, now);
        return PasswordVerdict::Wrong;
    }
    if (rehash) {
        std::optional<std::string> fresh;
        if (_loginPool->Call([&] { fresh = HashPassword(password, _passwordCost); }) && fresh)
            _store.SetPasswordHash(user.uniqueId, *fresh);
    }
    return PasswordVerdict::Right;
}

PasswordVerdict WebApiHandlers::CheckPassword(const std::string& loginId, const std::string& password,
                                              const std::string& address, int64_t now, UserRecord& user)
{
    switch (PasswordGate(loginId, address, now, user)) {
    case Gate::Open: return Verify(user, password, address, now);
    case Gate::Blocked: return PasswordVerdict::Wrong;
    case Gate::OverShare: return PasswordVerdict::Busy;
    case Gate::StoreFailed: return PasswordVerdict::StoreFailed;
    case Gate::Unknown: break;
    }
    // As long as a known account's check takes, so that the answer's time names no account.
    _loginPool->Call([&] { (void)HashPassword(password, _passwordCost); });
    _throttle.Failed(loginId, address, now);
    return PasswordVerdict::Wrong;
}

Reply WebApiHandlers::Login(Call& call)
{
    const std::string& id = call.Text("userid");
    const std::string& pw = call.Text("password");
    const std::string& address = call.request.remoteAddress;
    UserRecord user;
    bool created = false;
    switch (PasswordGate(id, address, call.now, user)) {
    case Gate::Blocked: return Word(kErrorIdPw);
    case Gate::StoreFailed: return Word(kErrorDb);
    case Gate::OverShare: return Word(kError);
    case Gate::Open: break;
    case Gate::Unknown: {
        if (!_addressLimits.TakeNewAccount(address, NowSeconds())) return Word(kError);
        std::optional<std::string> hash;
        if (!_loginPool->Call([&] { hash = HashPassword(pw, _passwordCost); })) return Word(kError);  // busy
        if (!hash) return Word(kError);
        StoreStatus made = _store.CreateUser(id, *hash, user);
        if (made == StoreStatus::Ok) created = true;
        else if (made != StoreStatus::Exists || _store.FindUser(id, user) != StoreStatus::Ok)
            return Word(kErrorDb);  // Exists: a parallel login made it first; check against that one
        break;
    }
    }
    if (!created) {
        switch (Verify(user, pw, address, call.now)) {
        case PasswordVerdict::Right: break;
        case PasswordVerdict::Wrong: return Word(kErrorIdPw);
        default: return Word(kError);
        }
        if (user.banUntil > call.now) return Reply{BanNotice(user.banUntil), ""};
    }
    Session session;
    StoreStatus opened = _store.OpenSession(user, call.now, _sessionTimeout, session);
    if (opened == StoreStatus::Exists) return Word(kMultipleLogin);
    if (opened != StoreStatus::Ok) return Word(kErrorDb);
    return Reply{created ? kNewAccount : kOk, session.token};
}

Reply WebApiHandlers::UserDataJson(Call& call) { return Reply{webapi::UserDataJson(call.user, call.now), ""}; }

Reply WebApiHandlers::UpdateBattle(Call& call)
{
    BattleResult result{call.Int("iswin") == 0, static_cast<int16_t>(call.Int("set_rate")),
                        static_cast<uint32_t>(call.Int("set_playerPoint"))};
    if (!_vouchResults) return FromStatus(_store.ApplyBattle(call.user.uniqueId, result));
    // The kill the room service saw has moved the record already; the claim is only judged,
    // and answered alike whatever the judgement, so a forger learns nothing.
    _judge.Claim(call.user.loginId, result.win, result.rate, result.playerPoint, call.now);
    return Word(kOk);
}

Reply WebApiHandlers::UpdateNickName(Call& call)
{
    // Bidirectional and zero-width characters could make one name pass for another; a name
    // must show something.
    const std::optional<std::string> nickname = common::VisibleName(call.Text("nickname"));
    if (!nickname) return Word(kError);
    // Once a day, whatever the client lets through.
    StoreStatus s = _store.SetNickname(call.user.uniqueId, *nickname, call.now, kNicknameInterval);
    return s == StoreStatus::TooSoon ? Word(kError) : FromStatus(s);
}

Reply WebApiHandlers::UpdateCharacterType(Call& call)
{
    const int64_t type = call.Int("chara_type");
    if (call.user.winCount < kCharaReleaseWins[type]) return Word(kError);
    return FromStatus(_store.SetCharaType(call.user.uniqueId, static_cast<int16_t>(type)));
}

Reply WebApiHandlers::UpdateCharaHash(Call& call)
{
    return FromStatus(_store.SetCharaHash(call.user.uniqueId, static_cast<int32_t>(call.Int("chara_hash"))));
}

Reply WebApiHandlers::UpdateTodohuken(Call& call)
{
    return FromStatus(_store.SetTodohuken(call.user.uniqueId, call.Text("todouhuken")));
}

std::string WebApiHandlers::BattleOfReport(const std::string& reporter, int64_t now)
{
    // A report is sent from the room or the battle, or just after: the reporter's latest
    // recorded battle if it goes on, or ended a few minutes ago. One whose node died never
    // ends; it counts for a day.
    constexpr int64_t kAfterEnd = 600, kLongestOpen = 86400;
    const auto battles = _store.ListBattles(reporter, 1);
    if (battles.empty()) return "";
    const BattleRecord& b = battles.front();
    const bool current = b.end == 0 ? b.start >= now - kLongestOpen : b.end >= now - kAfterEnd;
    return current ? b.id : "";
}

Reply WebApiHandlers::UserReport(Call& call)
{
    ReportRecord r;
    r.reporterId = call.user.uniqueId;
    r.reporterLogin = call.user.loginId;
    r.title = call.Text("title");
    r.address = call.request.remoteAddress;
    r.content = WithSeenAddress(call.Text("content"), r.address);
    r.createdAt = call.now;
    r.battle = BattleOfReport(r.reporterLogin, call.now);
    const auto verdict = _reportQuota.Take(r.reporterLogin, r.address, r.title.size() + r.content.size(), call.now);
    if (verdict == ReportQuota::Verdict::FirstRefused)
        common::Log::Warning("webapi: reports from " + r.reporterLogin + " refused for the rest of the hour");
    if (verdict != ReportQuota::Verdict::Taken) return Word(kError);
    return FromStatus(_store.AddReport(r));
}

Reply WebApiHandlers::SendCampaign(Call& call)
{
    if (call.Text("playerid") != call.user.loginId) return Word(kError);
    const int32_t campaign = CampaignIdOf(CachedText(kTextCampaign));
    if (campaign == -1) return Word(kError);
    return FromStatus(_store.AddCampaignEntry(campaign, call.user.uniqueId, call.user.loginId, call.Text("twitterid")));
}

Reply WebApiHandlers::ExecBan(Call& call)
{
    if (!call.user.gameMaster) {
        common::Log::Warning("webapi: ban refused, " + call.user.loginId + " is not a game master");
        return Word(kError);
    }
    const std::string& target = call.Text("userID");
    const std::string& time = call.Text("bantime");
    const int64_t until = *common::ParseLocalTime(time);
    UserRecord victim;
    StoreStatus found = _store.FindUser(target, victim);
    if (found == StoreStatus::NotFound) return Word(kErrorNoFriend);
    if (found != StoreStatus::Ok) return Word(kErrorDb);
    StoreStatus s = _store.SetBan(target, until, call.user.loginId);
    if (s != StoreStatus::Ok) return Word(kErrorDb);
    if (until > call.now) _store.CloseSessionsOf(victim.uniqueId);
    common::Log::Info("webapi: " + call.user.loginId + " banned " + target + " until " + time);
    return Word(kOk);
}

Reply WebApiHandlers::UpdateSessionTime(Call&) { return Word(kOk); }

Reply WebApiHandlers::Logout(Call& call)
{
    _store.CloseSession(call.session.token);
    _store.RevokeTickets(call.user.loginId, call.now);
    return Word(kOk);
}

Reply WebApiHandlers::RealtimeTicket(Call& call)
{
    common::Ticket t{call.user.loginId, call.user.gameMaster, _revocations.TicketExpiry(call.user.loginId, call.now)};
    return Reply{common::SignTicket(t, _settings.Get(common::setting::ticket_secret)), ""};
}

Reply WebApiHandlers::NoFriend(Call&) { return Word(kErrorNoFriend); }

Reply WebApiHandlers::RateRanking(Call&) { return Reply{RankingText(RankingOrder::Rate), ""}; }

Reply WebApiHandlers::WinRanking(Call&) { return Reply{RankingText(RankingOrder::Wins), ""}; }

Reply WebApiHandlers::Campaign(Call&)
{
    std::string stored = CachedText(kTextCampaign);
    return Reply{stored.empty() ? NoCampaignText() : stored, ""};
}

Reply WebApiHandlers::PointTable(Call&) { return Reply{PointTableText(), ""}; }

Reply WebApiHandlers::Version(Call&)
{
    std::string v = CachedText(kTextVersion);
    return Reply{v.empty() ? _settings.Get(common::setting::app_version) : v, ""};
}

Reply WebApiHandlers::HouseAd(Call& call)
{
    const bool banner = &call.description == &common::web_call::HouseAdBanner;
    std::string png = HouseAds::Pick(common::DataDir(_settings, "server") + (banner ? "/ads/banner" : "/ads/interstitial"));
    if (png.empty()) return Reply{"", "", "", 404};
    return Reply{std::move(png), "", "image/png"};
}

Reply WebApiHandlers::RankingsPage()
{
    // Anyone may load it as often as they like: the store sees one read per interval.
    std::string html = _texts.Get("#rankingsPage", _rankingsPageMs, [&] {
        const int64_t now = std::time(nullptr);
        return RankingsPageHtml(_store.Ranking(RankingOrder::Rate, kRankingSize, now),
                                _store.Ranking(RankingOrder::Wins, kRankingSize, now), common::FormatLocalTime(now));
    });
    return Reply{std::move(html), "", kHtmlContentType};
}

std::string WebApiHandlers::CachedText(const std::string& key)
{
    return _texts.Get(key, kTextCacheMs, [&] { return _store.GetText(key); });
}

std::string WebApiHandlers::RankingText(RankingOrder order)
{
    return _texts.Get(order == RankingOrder::Rate ? "#rateRanking" : "#winRanking", kRankingRebuildMs, [&] {
        const int64_t now = std::time(nullptr);
        return RankingJson(_store.Ranking(order, kRankingSize, now), common::FormatLocalTime(now), now);
    });
}

}  // namespace server::webapi
