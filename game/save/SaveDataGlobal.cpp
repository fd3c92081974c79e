#include "game/save/SaveDataGlobal.h"

#include <algorithm>

#include "game/foundation/RecordJson.h"

namespace game {

void SaveDataGlobal::SetEndCampaign(int32_t id)
{
    if (IsEnableCampaign(id)) _endCampaignIDs.push_back(id);
}

bool SaveDataGlobal::IsEnableCampaign(int32_t id) const
{
    return std::find(_endCampaignIDs.begin(), _endCampaignIDs.end(), id) == _endCampaignIDs.end();
}

void SaveDataGlobal::AddKickoutRoom(const std::string& roomName) { _kickOutRooms.push_back(roomName); }

bool SaveDataGlobal::IsKickOutRoom(const std::string& roomName) const
{
    return std::find(_kickOutRooms.begin(), _kickOutRooms.end(), roomName) != _kickOutRooms.end();
}

std::string SaveDataGlobal::ToJson() const
{
    nlohmann::ordered_json j;
    j["LoginID"] = LoginID;
    j["LoginPW"] = LoginPW;
    j["LoginCount"] = LoginCount;
    j["isPlaySE"] = isPlaySE;
    j["isPlayBGM"] = isPlayBGM;
    j["isEnableShadow"] = isEnableShadow;
    j["lastNameChangeDate"] = lastNameChangeDate;
    j["_endCampaignIDs"] = _endCampaignIDs;
    j["_kickOutRooms"] = _kickOutRooms;
    // A string that is not valid UTF-8 is written with U+FFFD rather than losing the save.
    return record_json::Write(j);
}

std::optional<SaveDataGlobal> SaveDataGlobal::FromJson(const std::string& json)
{
    using record_json::Read;
    const nlohmann::json j = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) return std::nullopt;
    SaveDataGlobal r;
    if (!Read(j, "LoginID", r.LoginID) || !Read(j, "LoginPW", r.LoginPW) || !Read(j, "LoginCount", r.LoginCount) ||
        !Read(j, "isPlaySE", r.isPlaySE) || !Read(j, "isPlayBGM", r.isPlayBGM) ||
        !Read(j, "isEnableShadow", r.isEnableShadow) || !Read(j, "lastNameChangeDate", r.lastNameChangeDate) ||
        !Read(j, "_endCampaignIDs", r._endCampaignIDs) || !Read(j, "_kickOutRooms", r._kickOutRooms))
        return std::nullopt;
    return r;
}

}  // namespace game
