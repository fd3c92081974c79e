/*
 * Binds the four web record types to the generic JSON reader and writer. Keeping these one-line
 * bodies here means that users of the record header do not pull in the JSON templates, and that
 * both directions of a record stay side by side.
 */
#include "common/WebRecords.h"

#include "common/JsonRecord.h"

namespace common {

std::optional<UserData> UserData::FromJson(const std::string& json) { return ReadJsonRecord<UserData>(json); }
std::string UserData::ToJson() const { return WriteJsonRecord(*this); }

std::optional<RankingData> RankingData::FromJson(const std::string& json) { return ReadJsonRecord<RankingData>(json); }
std::string RankingData::ToJson() const { return WriteJsonRecord(*this); }

std::optional<CampaignData> CampaignData::FromJson(const std::string& json) { return ReadJsonRecord<CampaignData>(json); }
std::string CampaignData::ToJson() const { return WriteJsonRecord(*this); }

std::optional<PointTableData> PointTableData::FromJson(const std::string& json)
{
    return ReadJsonRecord<PointTableData>(json);
}
std::string PointTableData::ToJson() const { return WriteJsonRecord(*this); }

}  // namespace common
