#include "server/webapi/store/SqliteSessions.h"

#include <sqlite3.h>

#include "common/Log.h"
#include "server/webapi/store/SqliteConnection.h"
#include "server/webapi/store/SqliteReadLease.h"
#include "server/webapi/store/StoreFigures.h"

namespace server::webapi {

namespace {

// The last-seen time in the store lags at most this much, so a restart may end a session
// this much early; writing it on every request would make every request a write.
constexpr int64_t kSaveEvery = 20;

StoreStatus Done(int rc) { return rc == SQLITE_DONE ? StoreStatus::Ok : StoreStatus::Failed; }

}  // namespace

bool SqliteSessions::Prepare(SqliteConnection& c)
{
    return c.Exec(R"(
CREATE TABLE IF NOT EXISTS sessions(
  token_hash TEXT PRIMARY KEY,
  unique_id INTEGER NOT NULL,
  login_id TEXT NOT NULL,
  last_seen INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_user ON sessions(unique_id);
CREATE INDEX IF NOT EXISTS sessions_seen ON sessions(last_seen);
)");
}

StoreStatus SqliteSessions::OpenSession(const UserRecord& user, int64_t now, int64_t timeout, Session& out)
{
    StoreStatus opened = _sessions.Open(user, now, timeout, out);
    if (opened != StoreStatus::Ok) return opened;
    const int64_t forgetBefore = now - timeout * SessionTable::kRememberTimeouts;
    StoreStatus saved = _db.Write([&](SqliteConnection& c) {
        auto old = c.Prepare("DELETE FROM sessions WHERE last_seen < ?");
        old.Bind(forgetBefore);
        if (Done(old.Step()) != StoreStatus::Ok) return StoreStatus::Failed;
        auto st = c.Prepare("INSERT OR REPLACE INTO sessions(token_hash, unique_id, login_id, last_seen) VALUES(?, ?, ?, ?)");
        st.Bind(SessionTokenHash(out.token)).Bind(user.uniqueId).Bind(user.loginId).Bind(now);
        return Done(st.Step());
    });
    if (saved != StoreStatus::Ok) {
        // A session the store does not hold would be lost in a restart: none rather than that.
        _sessions.Close(out.token);
        return saved;
    }
    std::lock_guard lock(_savedMutex);
    if (now - _lastSavedPrune >= timeout) {
        _lastSavedPrune = now;
        std::erase_if(_saved, [&](const auto& s) { return s.second.lastSeen < forgetBefore; });
    }
    _saved[out.token] = {user.uniqueId, now};
    return StoreStatus::Ok;
}

SessionState SqliteSessions::TouchSession(const std::string& token, int64_t now, int64_t timeout, Session& out)
{
    SessionState state = _sessions.Touch(token, now, timeout, out);
    if (state == SessionState::Unknown && RestoreSession(token)) state = _sessions.Touch(token, now, timeout, out);
    if (state == SessionState::Live) SaveLastSeen(token, now);
    return state;
}

bool SqliteSessions::RestoreSession(const std::string& token)
{
    Session s;
    try {
        auto c = _db.Lease();
        auto st = c->Prepare("SELECT unique_id, login_id, last_seen FROM sessions WHERE token_hash = ?");
        st.Bind(SessionTokenHash(token));
        if (st.Step() != SQLITE_ROW) return false;
        s.token = token;
        s.uniqueId = static_cast<int32_t>(st.Int(0));
        s.loginId = st.Text(1);
        s.lastSeen = st.Int(2);
    } catch (const std::exception& e) {
        StoreFigures::ReadFailed(e);
        return false;
    }
    _sessions.Restore(s);
    std::lock_guard lock(_savedMutex);
    _saved[token] = {s.uniqueId, s.lastSeen};
    return true;
}

void SqliteSessions::SaveLastSeen(const std::string& token, int64_t now)
{
    {
        std::lock_guard lock(_savedMutex);
        auto it = _saved.find(token);
        if (it == _saved.end() || now - it->second.lastSeen < kSaveEvery) return;
        it->second.lastSeen = now;
    }
    const std::string hash = SessionTokenHash(token);
    _db.Write([&](SqliteConnection& c) {
        auto st = c.Prepare("UPDATE sessions SET last_seen = ? WHERE token_hash = ?");
        st.Bind(now).Bind(hash);
        return Done(st.Step());
    });
}

void SqliteSessions::CloseSession(const std::string& token)
{
    _sessions.Close(token);
    {
        std::lock_guard lock(_savedMutex);
        _saved.erase(token);
    }
    const std::string hash = SessionTokenHash(token);
    _db.Write([&](SqliteConnection& c) {
        auto st = c.Prepare("DELETE FROM sessions WHERE token_hash = ?");
        st.Bind(hash);
        return Done(st.Step());
    });
}

void SqliteSessions::CloseSessionsOf(int32_t uniqueId)
{
    _sessions.CloseAllOf(uniqueId);
    {
        std::lock_guard lock(_savedMutex);
        std::erase_if(_saved, [&](const auto& s) { return s.second.uniqueId == uniqueId; });
    }
    _db.Write([&](SqliteConnection& c) {
        auto st = c.Prepare("DELETE FROM sessions WHERE unique_id = ?");
        st.Bind(uniqueId);
        return Done(st.Step());
    });
}

std::vector<Session> SqliteSessions::TakeExpiredSessions(int64_t now, int64_t timeout)
{
    return _sessions.TakeExpired(now, timeout);
}

}  // namespace server::webapi
