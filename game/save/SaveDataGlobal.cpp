#include "game/save/SaveDataGlobal.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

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
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {

using Json = nlohmann::json;

bool ReadInt32(const Json& v, int32_t& out)
{
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    } else if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return false;
    } else {
        return false;
    }
    out = static_cast<int32_t>(v.get<int64_t>());
    return true;
}

bool ReadString(const Json& obj, const char* key, std::string& out)
{
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

bool ReadBool(const Json& obj, const char* key, bool& out)
{
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

}  // namespace

std::optional<SaveDataGlobal> SaveDataGlobal::FromJson(const std::string& json)
{
    const Json j = Json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) return std::nullopt;
    SaveDataGlobal r;
    if (!ReadString(j, "LoginID", r.LoginID) || !ReadString(j, "LoginPW", r.LoginPW) ||
        !ReadBool(j, "isPlaySE", r.isPlaySE) || !ReadBool(j, "isPlayBGM", r.isPlayBGM) ||
        !ReadBool(j, "isEnableShadow", r.isEnableShadow) ||
        !ReadString(j, "lastNameChangeDate", r.lastNameChangeDate))
        return std::nullopt;
    if (auto it = j.find("LoginCount"); it != j.end() && !ReadInt32(*it, r.LoginCount)) return std::nullopt;
    if (auto it = j.find("_endCampaignIDs"); it != j.end()) {
        if (!it->is_array()) return std::nullopt;
        for (const Json& v : *it) {
            int32_t id = 0;
            if (!ReadInt32(v, id)) return std::nullopt;
            r._endCampaignIDs.push_back(id);
        }
    }
    if (auto it = j.find("_kickOutRooms"); it != j.end()) {
        if (!it->is_array()) return std::nullopt;
        for (const Json& v : *it) {
            if (!v.is_string()) return std::nullopt;
            r._kickOutRooms.push_back(v.get<std::string>());
        }
    }
    return r;
}

}  // namespace game
