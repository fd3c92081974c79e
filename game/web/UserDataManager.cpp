/*
 * Gives static access to one shared user record, which is replaced whole when new JSON parses and
 * edited in place for the nickname. Without a manager or record the getters return fallbacks.
 */
#include "game/web/UserDataManager.h"

namespace game {

std::shared_ptr<UserData> UserDataManager::GetCurrentUserData()
{
    UserDataManager* m = Instance();
    return m ? m->_currentUserData : nullptr;
}

std::string UserDataManager::GetCurrentLoginID()
{
    auto u = GetCurrentUserData();
    return u ? u->player_id : "";
}

std::string UserDataManager::GetCurrentNickName()
{
    auto u = GetCurrentUserData();
    return u ? u->nickname : "";
}

uint32_t UserDataManager::GetCurrentWinCount()
{
    auto u = GetCurrentUserData();
    return u ? u->wincount : 0;
}

uint32_t UserDataManager::GetCurrentLoseCount()
{
    auto u = GetCurrentUserData();
    return u ? u->losecount : 0;
}

int16_t UserDataManager::GetCurrentRate()
{
    auto u = GetCurrentUserData();
    // A missing record gives 1500 here, not 0 as for the win and lose counts.
    return u ? u->rate : t_defaultRate;
}

bool UserDataManager::SetCurrentUserDataFromJson(const std::string& json)
{
    UserDataManager* m = Instance();
    if (!m) return false;
    auto record = UserData::FromJson(json);
    if (!record) return false;
    // A new object is made, so holders of the earlier pointer keep the old record.
    m->_currentUserData = std::make_shared<UserData>(std::move(*record));
    return true;
}

void UserDataManager::SetCurrentNickName(const std::string& nickName)
{
    if (auto u = GetCurrentUserData()) u->nickname = nickName;
}

}  // namespace game
