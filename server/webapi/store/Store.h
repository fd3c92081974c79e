#pragma once
// What the web API keeps: accounts, reports, campaign entries, operator texts, sessions and
// what the real-time services vouch for. The interface comes in three parts that a backend
// may implement apart; SqliteStore is the single-machine store, and a shared database store
// implements the same parts when the API runs on several nodes.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server::webapi {

struct UserRecord {
    int32_t uniqueId = 0;
    std::string loginId;
    std::string passwordHash;
    std::string nickname;
    std::string todohuken;
    uint32_t playerPoint = 0;
    int32_t charaHash = -1;
    int16_t charaType = 0;
    int16_t rate = 1500;
    uint32_t winCount = 0;
    uint32_t loseCount = 0;
    bool gameMaster = false;
    int64_t banUntil = 0;  // unix seconds; banned while now < banUntil
};

// A new account as the store makes it: its nickname starts as its login ID.
inline UserRecord NewUserRecord(int32_t uniqueId, const std::string& loginId, const std::string& passwordHash)
{
    UserRecord made;
    made.uniqueId = uniqueId;
    made.loginId = loginId;
    made.passwordHash = passwordHash;
    made.nickname = loginId;
    return made;
}

struct ReportRecord {
    int64_t id = 0;
    int32_t reporterId = 0;
    std::string reporterLogin;
    std::string title;
    std::string content;
    std::string address;
    int64_t createdAt = 0;
    std::string battle;  // the recorded battle the reporter was in, when there is one
};

struct BattleResult {
    bool win = false;
    int16_t rate = 0;
    uint32_t playerPoint = 0;
};

enum class RankingOrder { Rate, Wins };

// Names of the operator texts.
inline constexpr const char* kTextCampaign = "campaign";        // CampaignData JSON
inline constexpr const char* kTextVersion = "version";          // newest app version
inline constexpr const char* kTextMaintenance = "maintenance";  // "1" while in maintenance

// TooSoon: a change refused because the last one is too recent.
enum class StoreStatus { Ok, NotFound, Exists, Failed, TooSoon };

struct Session {
    std::string token;
    int32_t uniqueId = 0;
    std::string loginId;
    int64_t lastSeen = 0;  // unix seconds
};

// Failed: the store could not be asked (a shared store out of reach).
enum class SessionState { Live, Expired, Unknown, Failed };

// One entry of the revocation log: the account's real-time tickets issued at or before `at`
// are void. The log is kept in the store, so that a restarted web API still answers it and
// a ban that pomtaro-admin writes reaches the services.
struct RevocationRecord {
    int64_t seq = 0;  // its place in the log, growing
    std::string loginId;
    int64_t at = 0;  // unix seconds
};

// Where in a recorded battle something happened: the battle's id (empty when none was
// recorded) and how far into it.
struct BattleMoment {
    std::string id;
    int64_t ms = 0;
};

// A kill (or a death without a killer) that the room service relayed, as stored; with
// results vouched for, the record moved by it: the two accounts' values after it.
struct KillOutcome {
    std::string killer, victim;  // login IDs; no killer for a death without one
    bool applied = false;        // new, and both accounts exist
    int16_t killerRate = 0, victimRate = 0;
    uint32_t killerPoints = 0, victimPoints = 0;
    BattleMoment battle;
};
struct WitnessedKillRecord {
    std::string reportId, room, killer, victim;
    int64_t at = 0;
    std::string battle;    // the recorded battle it happened in, or empty
    int64_t battleMs = 0;  // when, into that battle
};

// What the claims of one account showed that no witnessed result gave.
struct SuspectRecord {
    std::string loginId;
    uint32_t refused = 0;     // claims that no witnessed kill or death answered
    uint32_t rateOff = 0;     // answered, but claiming another rate than the rule gave
    uint32_t pointsOver = 0;  // answered, but claiming more points than the rule gave
    int64_t maxRate = 0;      // the highest rate and points among those claims
    int64_t maxPoints = 0;
    int64_t lastAt = 0;  // unix seconds of the last one
    // Of the last claim counted here: the witnessed kill's, or for one nothing answered, the
    // battle the account was in then.
    BattleMoment battle;
};

// Kills of one victim by one killer that the room service saw past the few that count.
struct FarmedPairRecord {
    std::string killer, victim;
    uint32_t kills = 0;  // not counted
    int64_t lastAt = 0;  // unix seconds of the last one
    BattleMoment battle;  // of the last one
};

// Accounts, reports, campaign entries, rankings and the operator texts.
class AccountStore {
public:
    virtual ~AccountStore() = default;

    // Accounts. Reads see every write that has been answered.
    virtual StoreStatus FindUser(const std::string& loginId, UserRecord& out) = 0;
    virtual StoreStatus FindUser(int32_t uniqueId, UserRecord& out) = 0;
    // New account with nickname = login ID and the record's defaults; Exists if taken.
    virtual StoreStatus CreateUser(const std::string& loginId, const std::string& passwordHash, UserRecord& out) = 0;
    virtual StoreStatus SetPasswordHash(int32_t uniqueId, const std::string& passwordHash) = 0;
    virtual StoreStatus ApplyBattle(int32_t uniqueId, const BattleResult& result) = 0;
    // At most one change per minInterval seconds; the first change of an account is free.
    virtual StoreStatus SetNickname(int32_t uniqueId, const std::string& nickname, int64_t now, int64_t minInterval) = 0;
    virtual StoreStatus SetCharaType(int32_t uniqueId, int16_t charaType) = 0;
    virtual StoreStatus SetCharaHash(int32_t uniqueId, int32_t charaHash) = 0;
    virtual StoreStatus SetTodohuken(int32_t uniqueId, const std::string& todohuken) = 0;
    virtual StoreStatus SetGameMaster(const std::string& loginId, bool gameMaster) = 0;
    // until 0 lifts the ban.
    virtual StoreStatus SetBan(const std::string& loginId, int64_t until, const std::string& by) = 0;

    virtual StoreStatus AddReport(const ReportRecord& report) = 0;
    virtual std::vector<ReportRecord> ListReports(int limit) = 0;
    // The report of that id, however old; NotFound when there is none.
    virtual StoreStatus FindReport(int64_t id, ReportRecord& out) = 0;
    // One entry per account and campaign; a later one replaces the earlier.
    virtual StoreStatus AddCampaignEntry(int32_t campaignId, int32_t uniqueId, const std::string& loginId,
                                         const std::string& twitterId) = 0;

    // The best `limit` accounts not banned at `now`, best first.
    virtual std::vector<UserRecord> Ranking(RankingOrder order, int limit, int64_t now) = 0;

    // Operator texts; empty when unset.
    virtual std::string GetText(const std::string& key) = 0;
    virtual StoreStatus SetText(const std::string& key, const std::string& value) = 0;
};

class SessionStore {
public:
    virtual ~SessionStore() = default;

    // Sessions. A session is live while it was seen within `timeout` seconds; an expired one
    // is remembered for a while so that it answers differently from an unknown token.
    // Opens a session for the account unless it already has a live one (then Exists).
    virtual StoreStatus OpenSession(const UserRecord& user, int64_t now, int64_t timeout, Session& out) = 0;
    // Finds the session and, when live, marks it seen at `now`.
    virtual SessionState TouchSession(const std::string& token, int64_t now, int64_t timeout, Session& out) = 0;
    virtual void CloseSession(const std::string& token) = 0;
    virtual void CloseSessionsOf(int32_t uniqueId) = 0;
    // Sessions that expired since the last call, each once.
    virtual std::vector<Session> TakeExpiredSessions(int64_t now, int64_t timeout) = 0;
};

// A battle result as a device claims it, waiting for the witnessed result that answers it;
// atMs is the wall clock's milliseconds (nodes share it), unixAt the request's seconds.
struct ClaimRecord {
    std::string loginId;
    bool win = false;
    int16_t rate = 0;
    uint32_t points = 0;
    int64_t atMs = 0;
    int64_t unixAt = 0;
};
// What a witnessed kill gave one of its accounts, waiting for that account's claim.
struct ResultRecord {
    std::string loginId;
    bool win = false;
    int16_t rate = 0;
    uint32_t points = 0;
    int64_t atMs = 0;
    BattleMoment battle;  // of the kill
};
// A claim and the witnessed result it met: the judge compares them.
struct ClaimMatch {
    ClaimRecord claim;
    int16_t rate = 0;
    uint32_t points = 0;
    BattleMoment battle;
};

// What the link with the real-time services keeps: the revocation log, witnessed kills and
// what the claims past them showed.
class TrustStore {
public:
    virtual ~TrustStore() = default;

    // The revocation log. SetBan with a future end and SetGameMaster(false) add to it as well.
    virtual StoreStatus RevokeTickets(const std::string& loginId, int64_t at) = 0;
    // The entries after `since` in log order (at most `limit`) whose `at` is not before
    // `notBefore`; `last` is the log's last place, or 0. A `since` past the end (a new
    // store) reads from the start.
    virtual std::vector<RevocationRecord> RevocationsSince(int64_t since, int64_t notBefore, int limit, int64_t& last) = 0;
    // The account's latest revocation, or 0.
    virtual int64_t RevokedAt(const std::string& loginId) = 0;

    // Stores witnessed kills; a report ID seen before is skipped. With `apply`, each new one
    // moves both accounts' records by the rating rule (and a death without a killer adds a
    // death); the outcomes say what they became. status: whether they were stored (a service
    // sends them again until they are).
    virtual std::vector<KillOutcome> AddWitnessedKills(const std::vector<WitnessedKillRecord>& kills, bool apply,
                                                       StoreStatus* status = nullptr) = 0;

    // Sets the account's rate and points only while they still hold the `from` values (a
    // later witnessed kill has not moved them since); NotFound when they do not.
    virtual StoreStatus AdjustStanding(const std::string& loginId, int16_t fromRate, uint32_t fromPoints, int16_t toRate,
                                       uint32_t toPoints) = 0;

    // The judge's waiting claims and results, in the store so that any node judges any
    // claim. Each call keeps its rows, then pairs each account's waiting claims with its
    // waiting results of the same kind, oldest with oldest; the pairs leave the store and
    // come back. AddClaim keeps nothing and answers Exists when `maxPending` claims of the
    // account wait already.
    virtual std::vector<ClaimMatch> AddWitnessedResults(const std::vector<ResultRecord>& results) = 0;
    virtual StoreStatus AddClaim(const ClaimRecord& claim, size_t maxPending, std::vector<ClaimMatch>& matched) = 0;
    // Claims kept before `claimsBefore` (ms) leave the store, each once, and come back;
    // results kept before `resultsBefore` are forgotten.
    virtual std::vector<ClaimRecord> TakeStaleClaims(int64_t claimsBefore, int64_t resultsBefore) = 0;

    // Adds to each account's counts and raises its maxima.
    virtual StoreStatus AddSuspicion(const std::vector<SuspectRecord>& records) = 0;
    // Latest first.
    virtual std::vector<SuspectRecord> ListSuspects(int limit) = 0;
    // Adds each kill to its pair's count of kills that did not count.
    virtual StoreStatus AddFarmedKills(const std::vector<WitnessedKillRecord>& kills) = 0;
    // Latest first.
    virtual std::vector<FarmedPairRecord> ListFarmedPairs(int limit) = 0;
};

// A signed-in operator of the console, kept under the SHA-256 of its token (the token is a
// password) apart from the game's sessions.
struct OpsSession {
    std::string token;
    int32_t uniqueId = 0;
    std::string loginId;
    int64_t createdAt = 0;  // unix seconds
    int64_t lastSeen = 0;
};

// One operator action: who did what, when, from which client address.
struct AuditRecord {
    int64_t id = 0;
    std::string who;
    std::string what;
    std::string address;
    int64_t at = 0;  // unix seconds
};

// What the console keeps: its own sessions and the audit of every action taken in it.
class OperatorStore {
public:
    virtual ~OperatorStore() = default;

    virtual StoreStatus OpenOpsSession(const OpsSession& session) = 0;
    // NotFound for an unknown token; a found session is marked seen at `now`.
    virtual StoreStatus TouchOpsSession(const std::string& token, int64_t now, OpsSession& out) = 0;
    virtual void CloseOpsSession(const std::string& token) = 0;
    // Sessions not seen since `before` are forgotten.
    virtual void ForgetOpsSessions(int64_t before) = 0;

    virtual StoreStatus AddAudit(const AuditRecord& record) = 0;
    // Newest first.
    virtual std::vector<AuditRecord> ListAudit(int limit) = 0;
    // The last-seen times of the account's game sessions as the store holds them.
    virtual std::vector<int64_t> GameSessionsOf(int32_t uniqueId) = 0;
};

// A recorded battle as its room node told of it.
struct BattleRecord {
    std::string id, room, node;
    int64_t start = 0, end = 0;  // unix seconds; end 0 while it goes on
    std::vector<std::string> members;  // login IDs, in name order
    std::string file;  // the recording's path on its node
};
// Members as the stores read them back: login IDs one a line.
inline std::vector<std::string> BattleMembersFrom(const std::string& lines)
{
    std::vector<std::string> out;
    for (size_t at = 0; at < lines.size();) {
        const size_t end = std::min(lines.find('\n', at), lines.size());
        out.push_back(lines.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// The recorded battles, so that operators find the one a report or a result points at.
class BattleStore {
public:
    virtual ~BattleStore() = default;
    // A later note of a battle (its end) replaces its end and file and adds its members.
    virtual StoreStatus AddBattles(const std::vector<BattleRecord>& battles) = 0;
    // Latest first; with a member, only the battles that account was in.
    virtual std::vector<BattleRecord> ListBattles(const std::string& member, int limit) = 0;
    // The battle of that id with its members; NotFound when no node told of it.
    virtual StoreStatus FindBattle(const std::string& id, BattleRecord& out) = 0;
};

// The whole store. A backend implements each part in a class of its own (virtually derived
// from the part) and joins them here, so that the compiler checks that every part is there.
class Store : public virtual AccountStore,
              public virtual SessionStore,
              public virtual TrustStore,
              public virtual OperatorStore,
              public virtual BattleStore {
public:
    // TouchSession and then, for a live session, FindUser of its account (`account` is that
    // answer): every request with a session asks both, and a store across a network answers
    // both in one round trip.
    virtual SessionState TouchSessionAndUser(const std::string& token, int64_t now, int64_t timeout, Session& session,
                                             UserRecord& user, StoreStatus& account)
    {
        const SessionState state = TouchSession(token, now, timeout, session);
        if (state == SessionState::Live) account = FindUser(session.uniqueId, user);
        return state;
    }
    // Whether the store answers now; a store in the node's own data directory always does.
    virtual bool Answers() { return true; }
};

}  // namespace server::webapi
