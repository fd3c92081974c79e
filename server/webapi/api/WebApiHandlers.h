#pragma once
// One handler per call of the web API. Each gets a call whose key, session (where the call
// needs one) and form fields have been checked against the call's description, and answers
// a reply word, a record or a text.
#include <cstdint>
#include <memory>
#include <string>

#include "common/Settings.h"
#include "common/WebApi.h"
#include "server/webapi/AddressLimits.h"
#include "server/webapi/ClaimJudge.h"
#include "server/webapi/api/Form.h"
#include "server/webapi/http/HttpMessage.h"
#include "server/webapi/LoginThrottle.h"
#include "server/webapi/Passwords.h"
#include "server/webapi/ReportQuota.h"
#include "server/webapi/store/Store.h"
#include "server/webapi/api/TextCache.h"
#include "server/webapi/TicketRevocations.h"

namespace server::webapi {

// What a handler answers: the body text and, after a login, the session to set; a picture
// names its content type; 404 for nothing to answer.
struct Reply {
    std::string body;
    std::string sessionToken;
    std::string contentType = {};
    int status = 200;
};

// A checked request: every field of its description is present and in range.
struct Call {
    const HttpRequest& request;
    const common::WebCall& description;
    const Form& form;
    Session session;
    UserRecord user;
    int64_t now = 0;

    const std::string& Text(const char* field) const;
    int64_t Int(const char* field) const;
};

// What a password check of a known account found, under the bounds every login keeps.
enum class PasswordVerdict { Right, Wrong, Busy, StoreFailed };

class WebApiHandlers {
public:
    WebApiHandlers(const common::Settings& settings, Store& store, TicketRevocations& revocations, ClaimJudge& judge);

    int64_t SessionTimeout() const { return _sessionTimeout; }
    bool InMaintenance();

    Reply Login(Call& call);
    Reply UserDataJson(Call& call);
    Reply UpdateBattle(Call& call);
    Reply UpdateNickName(Call& call);
    Reply UpdateCharacterType(Call& call);
    Reply UpdateCharaHash(Call& call);
    Reply UpdateTodohuken(Call& call);
    Reply UserReport(Call& call);
    // The recorded battle a report from this account points at, or "".
    std::string BattleOfReport(const std::string& reporter, int64_t now);
    Reply SendCampaign(Call& call);
    Reply ExecBan(Call& call);
    Reply UpdateSessionTime(Call& call);
    Reply Logout(Call& call);
    Reply RealtimeTicket(Call& call);
    Reply NoFriend(Call& call);

    Reply RateRanking(Call& call);
    Reply WinRanking(Call& call);
    Reply Campaign(Call& call);
    Reply PointTable(Call& call);
    Reply Version(Call& call);
    Reply HouseAd(Call& call);
    // The public ranking page, outside the game's calls.
    Reply RankingsPage();

    // For the operators' console: the account's own password, checked as a game login
    // checks it and counted against the same bounds; an unknown account is Wrong. `user`
    // holds the account when Right.
    PasswordVerdict CheckPassword(const std::string& loginId, const std::string& password, const std::string& address,
                                  int64_t now, UserRecord& user);

private:
    // What stands before a password check: the recent failures of the login ID from the
    // address, the account, and the address's share of checks.
    enum class Gate { Open, Unknown, Blocked, OverShare, StoreFailed };
    Gate PasswordGate(const std::string& loginId, const std::string& address, int64_t now, UserRecord& user);
    // The check itself on the hashing pool; a wrong password counts as a failure, a right one
    // with an outdated hash is hashed again.
    PasswordVerdict Verify(const UserRecord& user, const std::string& password, const std::string& address, int64_t now);

    std::string RankingText(RankingOrder order);
    std::string CachedText(const std::string& key);

    common::Settings _settings;
    Store& _store;
    TicketRevocations& _revocations;
    ClaimJudge& _judge;
    const bool _vouchResults;
    std::unique_ptr<WorkerPool> _loginPool;
    LoginThrottle _throttle;
    AddressLimits _addressLimits;
    ReportQuota _reportQuota;
    PasswordCost _passwordCost;
    int64_t _sessionTimeout;
    int64_t _rankingsPageMs;

    TextCache _texts;
};

}  // namespace server::webapi
