#include "server/webapi/store/SessionTable.h"

#include <sodium.h>

namespace server::webapi {

std::string NewSessionToken()
{
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    char hex[33];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return std::string(hex, 32);
}

bool IsSessionToken(const std::string& text)
{
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string SessionTokenHash(const std::string& token)
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(token.data()), token.size());
    char hex[2 * crypto_hash_sha256_BYTES + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

StoreStatus SessionTable::Open(const UserRecord& user, int64_t now, int64_t timeout, Session& out)
{
    std::lock_guard lock(_mutex);
    Prune(now, timeout);
    auto old = _byUser.find(user.uniqueId);
    if (old != _byUser.end()) {
        auto it = _byToken.find(old->second);
        if (it != _byToken.end() && now - it->second.session.lastSeen <= timeout) return StoreStatus::Exists;
    }
    Session s;
    s.token = NewSessionToken();
    s.uniqueId = user.uniqueId;
    s.loginId = user.loginId;
    s.lastSeen = now;
    _byToken[s.token] = Entry{s};
    _byUser[user.uniqueId] = s.token;
    out = s;
    return StoreStatus::Ok;
}

SessionState SessionTable::Touch(const std::string& token, int64_t now, int64_t timeout, Session& out)
{
    std::lock_guard lock(_mutex);
    auto it = _byToken.find(token);
    if (it == _byToken.end()) return SessionState::Unknown;
    out = it->second.session;
    if (now - it->second.session.lastSeen > timeout) return SessionState::Expired;
    it->second.session.lastSeen = now;
    out.lastSeen = now;
    return SessionState::Live;
}

void SessionTable::Close(const std::string& token)
{
    std::lock_guard lock(_mutex);
    auto it = _byToken.find(token);
    if (it == _byToken.end()) return;
    auto u = _byUser.find(it->second.session.uniqueId);
    if (u != _byUser.end() && u->second == token) _byUser.erase(u);
    _byToken.erase(it);
}

void SessionTable::CloseAllOf(int32_t uniqueId)
{
    std::lock_guard lock(_mutex);
    for (auto it = _byToken.begin(); it != _byToken.end();)
        it = it->second.session.uniqueId == uniqueId ? _byToken.erase(it) : std::next(it);
    _byUser.erase(uniqueId);
}

void SessionTable::Restore(const Session& s)
{
    std::lock_guard lock(_mutex);
    _byToken.emplace(s.token, Entry{s});
    _byUser.emplace(s.uniqueId, s.token);
}

std::vector<Session> SessionTable::TakeExpired(int64_t now, int64_t timeout)
{
    std::vector<Session> expired;
    std::lock_guard lock(_mutex);
    for (auto& [token, entry] : _byToken)
        if (!entry.expiryTaken && now - entry.session.lastSeen > timeout) {
            entry.expiryTaken = true;
            expired.push_back(entry.session);
        }
    return expired;
}

size_t SessionTable::Size() const
{
    std::lock_guard lock(_mutex);
    return _byToken.size();
}

void SessionTable::Prune(int64_t now, int64_t timeout)
{
    if (now - _lastPrune < timeout) return;
    _lastPrune = now;
    const int64_t forgetAfter = timeout * kRememberTimeouts;
    for (auto it = _byToken.begin(); it != _byToken.end();) {
        if (now - it->second.session.lastSeen > forgetAfter) {
            auto u = _byUser.find(it->second.session.uniqueId);
            if (u != _byUser.end() && u->second == it->first) _byUser.erase(u);
            it = _byToken.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace server::webapi
