/*
 * Answers questions about ended campaigns and kicked-out rooms by searching the record's lists,
 * and converts the whole record to and from JSON.
 */
#include "game/save/SaveDataGlobal.h"

#include <algorithm>

#include "common/JsonRecord.h"

namespace game {

void SaveDataGlobal::SetEndCampaign(int32_t id)
{
    // An id already listed is not added again.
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

std::string SaveDataGlobal::ToJson() const { return common::WriteJsonRecord(*this); }

std::optional<SaveDataGlobal> SaveDataGlobal::FromJson(const std::string& json)
{
    const nlohmann::json j = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    SaveDataGlobal r;
    // With exceptions off, malformed text parses to a discarded value, which is not an object, so
    // this one test covers it too.
    if (!j.is_object() || !common::ReadJsonRecord(j, r)) return std::nullopt;
    return r;
}

}  // namespace game
