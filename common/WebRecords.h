#pragma once
// The JSON records of the web API: the user record (also the element of the rankings), a
// ranking, the current campaign and the character unlock table. The server writes them and
// the game reads them through the same field lists; member names are the field names, in
// this order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace common {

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

    template <class Io, class Self>
    static void Fields(Io& io, Self& r)
    {
        io("unique_id", r.unique_id);
        io("player_id", r.player_id);
        io("nickname", r.nickname);
        io("todohuken", r.todohuken);
        io("isban", r.isban);
        io("player_point", r.player_point);
        io("chara_hash", r.chara_hash);
        io("chara_type", r.chara_type);
        io("rate", r.rate);
        io("wincount", r.wincount);
        io("losecount", r.losecount);
        io("is_gm", r.is_gm);
    }
};

class RankingData {
public:
    static std::optional<RankingData> FromJson(const std::string& json);
    std::string ToJson() const;

    std::string time_stamp;
    std::vector<UserData> user_datas;

    template <class Io, class Self>
    static void Fields(Io& io, Self& r)
    {
        io("time_stamp", r.time_stamp);
        io("user_datas", r.user_datas);
    }
};

// campaign_id -1 means no campaign.
class CampaignData {
public:
    CampaignData() = default;
    explicit CampaignData(const CampaignData* other)
    {
        if (other) *this = *other;
    }

    static std::optional<CampaignData> FromJson(const std::string& json);
    std::string ToJson() const;

    int32_t campaign_id = -1;
    std::string campaign_title;
    std::string campaign_startDate;
    std::string campaign_endDate;
    std::string campaign_url;

    template <class Io, class Self>
    static void Fields(Io& io, Self& r)
    {
        io("campaign_id", r.campaign_id);
        io("campaign_title", r.campaign_title);
        io("campaign_startDate", r.campaign_startDate);
        io("campaign_endDate", r.campaign_endDate);
        io("campaign_url", r.campaign_url);
    }
};

// The win counts that unlock each character, in character order.
class PointTableData {
public:
    static std::optional<PointTableData> FromJson(const std::string& json);
    std::string ToJson() const;

    std::vector<uint32_t> chara_release_wincount;

    template <class Io, class Self>
    static void Fields(Io& io, Self& r)
    {
        io("chara_release_wincount", r.chara_release_wincount);
    }
};

}  // namespace common
