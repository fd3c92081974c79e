// One handler per path of the web API. Each gets a post whose key (and session, where the
// path needs one) has been checked, and answers a reply word.
#include <httplib.h>

#include "common/Log.h"
#include "common/Ticket.h"
#include "server/webapi/Replies.h"
#include "server/webapi/TimeText.h"
#include "server/webapi/WebApiService.h"

namespace server::webapi {

namespace {

constexpr size_t kMaxNickChars = 16;
constexpr size_t kMaxTodohukenChars = 16;
constexpr size_t kMaxTitleChars = 256;
constexpr size_t kMaxReportChars = 128 * 1024;
constexpr size_t kMaxTwitterChars = 64;

Reply Word(const char* word) { return Reply{word, ""}; }

// Statuses with a meaning of their own, such as TooSoon or Exists, must be handled before this, or
// they come out as a database error.
Reply FromStatus(StoreStatus s)
{
    switch (s) {
    case StoreStatus::Ok: return Word(kOk);
    case StoreStatus::NotFound: return Word(kSessionTimeoutUid);  // the account went away
    default: return Word(kErrorDb);
    }
}

// Login IDs and passwords: 3 to 16 printable ASCII characters without blanks. IDs also
// leave out ':', which separates the fields of a real-time ticket.
bool ValidLoginId(const std::string& id)
{
    return IsPrintableAscii(id, 3, 16) && id.find(':') == std::string::npos;
}

}  // namespace

Reply WebApiService::Login(Call& call)
{
    const std::string* id = call.form.Find("userid");
    const std::string* pw = call.form.Find("password");
    if (_store->GetText(kTextMaintenance) == "1") return Word(kErrorMaintenance);
    if (!id || !pw || !ValidLoginId(*id) || !IsPrintableAscii(*pw, 3, 16)) return Word(kErrorIdPw);
    if (_throttle.Blocked(*id, call.now)) return Word(kErrorIdPw);

    UserRecord user;
    bool created = false;
    StoreStatus found = _store->FindUser(*id, user);
    if (found == StoreStatus::Failed) return Word(kErrorDb);
    if (found == StoreStatus::NotFound) {
        std::optional<std::string> hash;
        if (!_loginPool->Call([&] { hash = HashPassword(*pw, _passwordCost); })) return Word(kError);  // busy
        if (!hash) return Word(kError);
        StoreStatus made = _store->CreateUser(*id, *hash, user);
        if (made == StoreStatus::Ok) created = true;
        else if (made != StoreStatus::Exists || _store->FindUser(*id, user) != StoreStatus::Ok)
            return Word(kErrorDb);  // Exists: a parallel login made it first; check against that one
    }
    if (!created) {
        bool ok = false;
        bool rehash = false;
        if (!_loginPool->Call([&] {
                ok = VerifyPassword(user.passwordHash, *pw);
                rehash = ok && NeedsRehash(user.passwordHash, _passwordCost);
            }))
            return Word(kError);
        if (!ok) {
            _throttle.Failed(*id, call.now);
            return Word(kErrorIdPw);
        }
        if (user.banUntil > call.now) return Reply{BanNotice(user.banUntil), ""};
        if (rehash) {
            std::optional<std::string> fresh;
            if (_loginPool->Call([&] { fresh = HashPassword(*pw, _passwordCost); }) && fresh)
                _store->SetPasswordHash(user.uniqueId, *fresh);
        }
    }
    Session session;
    StoreStatus opened = _store->OpenSession(user, call.now, _sessionTimeout, session);
    if (opened == StoreStatus::Exists) return Word(kMultipleLogin);
    if (opened != StoreStatus::Ok) return Word(kErrorDb);
    return Reply{created ? kNewAccount : kOk, session.token};
}

Reply WebApiService::UserDataJson(Call& call) { return Reply{webapi::UserDataJson(call.user, call.now), ""}; }

Reply WebApiService::UpdateBattle(Call& call)
{
    const std::string* win = call.form.Find("iswin");
    const std::string* rate = call.form.Find("set_rate");
    const std::string* point = call.form.Find("set_playerPoint");
    if (!win || !rate || !point) return Word(kError);
    auto w = ParseInteger(*win, 0, 1);
    auto r = ParseInteger(*rate, 0, 32767);
    auto p = ParseInteger(*point, 0, UINT32_MAX);
    if (!w || !r || !p) return Word(kError);
    BattleResult result{*w == 0, static_cast<int16_t>(*r), static_cast<uint32_t>(*p)};
    return FromStatus(_store->ApplyBattle(call.user.uniqueId, result));
}

Reply WebApiService::UpdateNickName(Call& call)
{
    const std::string* name = call.form.Find("nickname");
    if (!name || !IsPlainText(*name, 1, kMaxNickChars)) return Word(kError);
    return FromStatus(_store->SetNickname(call.user.uniqueId, *name));
}

Reply WebApiService::UpdateCharacterType(Call& call)
{
    const std::string* type = call.form.Find("chara_type");
    if (!type) return Word(kError);
    auto t = ParseInteger(*type, 0, 4);
    if (!t || call.user.winCount < kCharaReleaseWins[*t]) return Word(kError);
    return FromStatus(_store->SetCharaType(call.user.uniqueId, static_cast<int16_t>(*t)));
}

Reply WebApiService::UpdateCharaHash(Call& call)
{
    const std::string* hash = call.form.Find("chara_hash");
    if (!hash) return Word(kError);
    auto h = ParseInteger(*hash, INT32_MIN, INT32_MAX);
    if (!h) return Word(kError);
    return FromStatus(_store->SetCharaHash(call.user.uniqueId, static_cast<int32_t>(*h)));
}

Reply WebApiService::UpdateTodohuken(Call& call)
{
    const std::string* text = call.form.Find("todouhuken");
    if (!text || !IsPlainText(*text, 0, kMaxTodohukenChars)) return Word(kError);
    return FromStatus(_store->SetTodohuken(call.user.uniqueId, *text));
}

Reply WebApiService::UserReport(Call& call)
{
    const std::string* title = call.form.Find("title");
    const std::string* content = call.form.Find("content");
    if (!title || !content || !IsPlainText(*title, 1, kMaxTitleChars) ||
        !IsPlainText(*content, 0, kMaxReportChars, true))
        return Word(kError);
    ReportRecord r;
    r.reporterId = call.user.uniqueId;
    r.reporterLogin = call.user.loginId;
    r.title = *title;
    r.content = *content;
    r.address = call.request.remote_addr;
    r.createdAt = call.now;
    return FromStatus(_store->AddReport(r));
}

Reply WebApiService::SendCampaign(Call& call)
{
    const std::string* player = call.form.Find("playerid");
    const std::string* twitter = call.form.Find("twitterid");
    if (!player || !twitter || *player != call.user.loginId || !IsPlainText(*twitter, 1, kMaxTwitterChars))
        return Word(kError);
    const int32_t campaign = CampaignIdOf(CachedText(kTextCampaign));
    if (campaign == -1) return Word(kError);
    return FromStatus(_store->AddCampaignEntry(campaign, call.user.uniqueId, call.user.loginId, *twitter));
}

Reply WebApiService::ExecBan(Call& call)
{
    if (!call.user.gameMaster) {
        common::Log::Warning("webapi: ban refused, " + call.user.loginId + " is not a game master");
        return Word(kError);
    }
    const std::string* target = call.form.Find("userID");
    const std::string* time = call.form.Find("bantime");
    if (!target || !time || !IsPrintableAscii(*target, 1, 16)) return Word(kError);
    auto until = ParseLocalTime(*time);
    if (!until) return Word(kError);
    UserRecord victim;
    StoreStatus found = _store->FindUser(*target, victim);
    if (found == StoreStatus::NotFound) return Word(kErrorNoFriend);
    if (found != StoreStatus::Ok) return Word(kErrorDb);
    StoreStatus s = _store->SetBan(*target, *until, call.user.loginId);
    if (s != StoreStatus::Ok) return Word(kErrorDb);
    if (*until > call.now) _store->CloseSessionsOf(victim.uniqueId);
    common::Log::Info("webapi: " + call.user.loginId + " banned " + *target + " until " + *time);
    return Word(kOk);
}

Reply WebApiService::UpdateSessionTime(Call&) { return Word(kOk); }

Reply WebApiService::Logout(Call& call)
{
    _store->CloseSession(call.session.token);
    return Word(kOk);
}

Reply WebApiService::RealtimeTicket(Call& call)
{
    common::Ticket t{call.user.loginId, call.user.gameMaster, call.now + _ticketLifetime};
    return Reply{common::SignTicket(t, _settings.Get("ticket_secret")), ""};
}

Reply WebApiService::NoFriend(Call&) { return Word(kErrorNoFriend); }

}  // namespace server::webapi
