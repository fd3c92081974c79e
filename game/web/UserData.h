#pragma once
// The records the web API returns: the user record, also the element of the rankings, and
// a ranking. Fields are the JSON member names, in member order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

class UserData {
public:
    UserData() = default;
    // Copies every field of `other`; nothing when given none.
    explicit UserData(const UserData* other)
    {
        if (other) *this = *other;
    }

    bool IsGM() const { return is_gm == 1; }

    // Reads a record from one JSON object: members set the fields of the same name, absent
    // members keep the defaults. None for broken JSON or a member of the wrong type or range.
    static std::optional<UserData> FromJson(const std::string& json);
    std::string ToJson() const;

    int32_t unique_id = 0;
    std::string player_id;
    std::string nickname;
    std::string todohuken;
    int32_t isban = 0;
    uint32_t player_point = 0;
    int32_t chara_hash = -1;
    int16_t chara_type = 0;
    int16_t rate = 1500;
    uint32_t wincount = 0;
    uint32_t losecount = 0;
    int32_t is_gm = 0;
};

class RankingData {
public:
    static std::optional<RankingData> FromJson(const std::string& json);

    std::string time_stamp;
    std::vector<UserData> user_datas;
};

}  // namespace game
