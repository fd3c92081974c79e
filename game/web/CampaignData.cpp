/*
 * Converts the campaign record from and to JSON; both directions use the same five keys, so a
 * field has to be added to both.
 */
#include "game/web/CampaignData.h"

#include "game/foundation/RecordJson.h"

namespace game {

std::optional<CampaignData> CampaignData::FromJson(const std::string& json)
{
    using record_json::Read;
    nlohmann::json j = record_json::ParseObject(json);
    CampaignData c;
    // The discarded check comes first, so Read is not called on a failed parse. One failed field
    // rejects the whole record.
    if (j.is_discarded() || !Read(j, "campaign_id", c.campaign_id) || !Read(j, "campaign_title", c.campaign_title) ||
        !Read(j, "campaign_startDate", c.campaign_startDate) || !Read(j, "campaign_endDate", c.campaign_endDate) ||
        !Read(j, "campaign_url", c.campaign_url))
        return std::nullopt;
    return c;
}

std::string CampaignData::ToJson() const
{
    // An ordered_json keeps the order of insertion, so the assignments below fix the order of the
    // fields.
    nlohmann::ordered_json j;
    j["campaign_id"] = campaign_id;
    j["campaign_title"] = campaign_title;
    j["campaign_startDate"] = campaign_startDate;
    j["campaign_endDate"] = campaign_endDate;
    j["campaign_url"] = campaign_url;
    return record_json::Write(j);
}

}  // namespace game
