#include "server/realtime/PasswordGuesses.h"

#include <iterator>

namespace server {

PasswordGuesses::PasswordGuesses(int perAccount, int perRoom) : _perAccount(perAccount), _perRoom(perRoom) {}

PasswordGuesses PasswordGuesses::From(const common::Settings& s)
{
    return PasswordGuesses(s.Get(common::setting::room_password_tries), s.Get(common::setting::room_password_room_tries));
}

void PasswordGuesses::Age(Failures& f, double now)
{
    while (!f.times.empty() && now - f.times.front() >= kWindowSeconds) f.times.pop_front();
    std::erase_if(f.accounts, [&](const auto& a) { return now - a.second >= kWindowSeconds; });
}

void PasswordGuesses::Prune(double now)
{
    if (now - _lastPrune < kWindowSeconds) return;
    _lastPrune = now;
    for (auto* table : {&_accounts, &_rooms})
        for (auto it = table->begin(); it != table->end();) {
            Age(it->second, now);
            const bool idle = it->second.times.empty() && it->second.accounts.empty();
            it = idle ? table->erase(it) : std::next(it);
        }
}

bool PasswordGuesses::Allows(const std::string& account, const std::string& room, bool right, double now)
{
    Prune(now);
    Failures& mine = _accounts[account];
    Failures& there = _rooms[room];
    Age(mine, now);
    Age(there, now);
    if (_perAccount > 0 && static_cast<int>(mine.times.size()) >= _perAccount) return false;
    if (_perRoom > 0 && static_cast<int>(there.times.size()) >= _perRoom && there.accounts.count(account)) return false;
    if (right) return true;
    if (_perAccount > 0) mine.times.push_back(now);
    if (_perRoom > 0 && static_cast<int>(there.times.size()) < _perRoom) there.times.push_back(now);
    if (_perRoom > 0) there.accounts[account] = now;
    return false;
}

}  // namespace server
