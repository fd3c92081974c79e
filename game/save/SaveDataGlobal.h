#pragma once
// The one record the game keeps on the device: last login, sound and shadow switches,
// the last nickname change, entered campaigns and the rooms the player was voted out of.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

class SaveDataGlobal {
public:
    // In this order in the JSON text; the keys are the field names.
    std::string LoginID;
    std::string LoginPW;
    int32_t LoginCount = 0;
    bool isPlaySE = true;
    bool isPlayBGM = true;
    bool isEnableShadow = true;
    std::string lastNameChangeDate;  // "yyyy-MM-dd HH:mm:ss", empty when never changed
    std::vector<int32_t> _endCampaignIDs;
    std::vector<std::string> _kickOutRooms;

    void SetEndCampaign(int32_t id);
    bool IsEnableCampaign(int32_t id) const;
    // No duplicate check: the same room may be listed twice.
    void AddKickoutRoom(const std::string& roomName);
    bool IsKickOutRoom(const std::string& roomName) const;

    // Compact JSON, keys in field order.
    std::string ToJson() const;
    // Missing keys keep the defaults; text that is not a JSON object, or a key of the wrong
    // type, gives no record.
    static std::optional<SaveDataGlobal> FromJson(const std::string& json);

    bool operator==(const SaveDataGlobal&) const = default;

    template <class Io, class Self>
    static void Fields(Io& io, Self& r)
    {
        io("LoginID", r.LoginID);
        io("LoginPW", r.LoginPW);
        io("LoginCount", r.LoginCount);
        io("isPlaySE", r.isPlaySE);
        io("isPlayBGM", r.isPlayBGM);
        io("isEnableShadow", r.isEnableShadow);
        io("lastNameChangeDate", r.lastNameChangeDate);
        io("_endCampaignIDs", r._endCampaignIDs);
        io("_kickOutRooms", r._kickOutRooms);
    }
};

}  // namespace game
