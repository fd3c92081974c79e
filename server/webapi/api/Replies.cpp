#include "server/webapi/api/Replies.h"

#include "common/JsonRecord.h"
#include "common/TimeText.h"
#include "common/WebRecords.h"

namespace server::webapi {

namespace {

common::UserData ToUserData(const UserRecord& u, int64_t now)
{
    common::UserData d;
    d.unique_id = u.uniqueId;
    d.player_id = u.loginId;
    d.nickname = u.nickname;
    d.todohuken = u.todohuken;
    d.isban = u.banUntil > now ? 1 : 0;
    d.player_point = u.playerPoint;
    d.chara_hash = u.charaHash;
    d.chara_type = u.charaType;
    d.rate = u.rate;
    d.wincount = u.winCount;
    d.losecount = u.loseCount;
    d.is_gm = u.gameMaster ? 1 : 0;
    return d;
}

}  // namespace

std::string BanNotice(int64_t until) { return kBanNotice + common::FormatLocalTime(until); }

// Stored texts came through our own checks, but a hand-edited database must not turn into
// broken JSON for every player: the writer replaces bytes that are not UTF-8.
std::string UserDataJson(const UserRecord& user, int64_t now) { return ToUserData(user, now).ToJson(); }

std::string RankingJson(const std::vector<UserRecord>& users, const std::string& timeStamp, int64_t now)
{
    common::RankingData ranking;
    ranking.time_stamp = timeStamp;
    ranking.user_datas.reserve(users.size());
    for (const auto& u : users) ranking.user_datas.push_back(ToUserData(u, now));
    return ranking.ToJson();
}

std::string NoCampaignText() { return common::CampaignData().ToJson(); }

std::optional<std::string> NormalizeCampaignJson(const std::string& text, std::string& error)
{
    nlohmann::json in = common::ParseJsonObject(text);
    if (in.is_discarded()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    common::CampaignData campaign;
    if (!common::ReadJsonRecord(in, campaign, &error, /*refuseUnknown=*/true)) return std::nullopt;
    for (const auto& [name, value] : {std::pair{"campaign_startDate", &campaign.campaign_startDate},
                                      std::pair{"campaign_endDate", &campaign.campaign_endDate}}) {
        if (!value->empty() && !common::ParseLocalTime(*value)) {
            error = std::string(name) + " must be yyyy-MM-dd HH:mm:ss";
            return std::nullopt;
        }
    }
    return campaign.ToJson();
}

int32_t CampaignIdOf(const std::string& campaignText)
{
    auto campaign = common::CampaignData::FromJson(campaignText);
    return campaign ? campaign->campaign_id : -1;
}

bool IsDottedVersion(std::string_view v)
{
    bool dotted = !v.empty() && v.size() <= 32 && v.front() != '.' && v.back() != '.';
    for (char c : v) dotted = dotted && ((c >= '0' && c <= '9') || c == '.');
    return dotted;
}

std::string PointTableText()
{
    common::PointTableData table;
    table.chara_release_wincount.assign(std::begin(kCharaReleaseWins), std::end(kCharaReleaseWins));
    return table.ToJson();
}

}  // namespace server::webapi
