#pragma once
// Holds the logged-in user's record from the login scene on. The record is shared: battle
// code changes its rate and points in place, and the lobby reads it live.
#include <memory>
#include <string>

#include "game/foundation/SingletonMonoBehaviour.h"
#include "game/web/UserData.h"

namespace game {

class UserDataManager : public SingletonMonoBehaviour<UserDataManager> {
public:
    static constexpr int16_t t_defaultRate = 1500;

    static std::shared_ptr<UserData> GetCurrentUserData();
    std::shared_ptr<UserData> CurrentUserData() const { return _currentUserData; }

    static std::string GetCurrentLoginID();
    static std::string GetCurrentNickName();
    static uint32_t GetCurrentWinCount();
    static uint32_t GetCurrentLoseCount();
    static int16_t GetCurrentRate();

    // Replaces the record with one read from json. False, keeping the old record, when the
    // text is not a record (or there is no manager).
    static bool SetCurrentUserDataFromJson(const std::string& json);
    static void SetCurrentNickName(const std::string& nickName);

    // Drops the record.
    void Logout() { _currentUserData.reset(); }

private:
    std::shared_ptr<UserData> _currentUserData;
};

// A scene singleton with no data; kept because scenes carry it.
class PlayerDataManager : public SingletonMonoBehaviour<PlayerDataManager> {};

}  // namespace game
