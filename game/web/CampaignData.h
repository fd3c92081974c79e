#pragma once
// The current campaign as the web API serves it; campaign_id -1 means none.
#include <cstdint>
#include <optional>
#include <string>

namespace game {

class CampaignData {
public:
    CampaignData() = default;
    explicit CampaignData(const CampaignData* other)
    {
        if (other) *this = *other;
    }

    static std::optional<CampaignData> FromJson(const std::string& json);
    // The five members in declaration order.
    std::string ToJson() const;

    int32_t campaign_id = -1;
    std::string campaign_title;
    std::string campaign_startDate;
    std::string campaign_endDate;
    std::string campaign_url;
};

}  // namespace game
