#pragma once
// Sessions of one node, in memory: token -> account and last-seen time.
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/webapi/store/Store.h"

namespace server::webapi {

class SessionTable {
public:
    // Expired sessions still answer "timed out" for this many timeouts, then read as unknown.
    static constexpr int64_t kRememberTimeouts = 30;

    StoreStatus Open(const UserRecord& user, int64_t now, int64_t timeout, Session& out);
    SessionState Touch(const std::string& token, int64_t now, int64_t timeout, Session& out);
    void Close(const std::string& token);
    void CloseAllOf(int32_t uniqueId);
    // Sessions that have gone longer than `timeout` without a request since the last call,
    // each once: their real-time tickets are revoked.
    std::vector<Session> TakeExpired(int64_t now, int64_t timeout);
    // A session known from before a restart; a newer one of the same account stays its newest.
    void Restore(const Session& s);
    size_t Size() const;

private:
    // Forgets sessions that expired long ago; called with the lock held.
    void Prune(int64_t now, int64_t timeout);

    struct Entry {
        Session session;
        bool expiryTaken = false;
    };
    mutable std::mutex _mutex;
    std::unordered_map<std::string, Entry> _byToken;
    std::unordered_map<int32_t, std::string> _byUser;  // the newest session of each account
    int64_t _lastPrune = 0;
};

// 128 random bits as 32 hex digits.
std::string NewSessionToken();
// Whether a text from a client has the form NewSessionToken gives.
bool IsSessionToken(const std::string& text);
// What the store keeps instead of the token, which is itself a password: its SHA-256 in hex.
std::string SessionTokenHash(const std::string& token);

}  // namespace server::webapi
