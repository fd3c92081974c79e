#pragma once
// Wrong room passwords, counted per account and per room over a minute, whatever the
// connection: a client that reconnects gets no fresh allowance. An account past its share is
// refused unchecked. A room past its share refuses, unchecked, the accounts that already
// failed on it in that minute; an account that has not is still checked, so a member who
// knows the password gets in while the room is being guessed at.
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

#include "common/Settings.h"

namespace server {

class PasswordGuesses {
public:
    static constexpr double kWindowSeconds = 60;

    // 0 turns a bound off.
    PasswordGuesses(int perAccount, int perRoom);
    static PasswordGuesses From(const common::Settings& settings);

    // Whether the join may go ahead, given whether its password was right; counts it when wrong.
    bool Allows(const std::string& account, const std::string& room, bool right, double now);

private:
    struct Failures {
        std::deque<double> times;  // within the window, at most the bound
        std::unordered_map<std::string, double> accounts;  // a room's: who failed there, and when last
    };
    static void Age(Failures& f, double now);
    void Prune(double now);

    const int _perAccount, _perRoom;
    std::unordered_map<std::string, Failures> _accounts, _rooms;
    double _lastPrune = 0;
};

}  // namespace server
