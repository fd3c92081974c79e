#include "server/webapi/Replies.h"

#include <nlohmann/json.hpp>

#include "server/webapi/TimeText.h"

namespace server::webapi {

using OrderedJson = nlohmann::ordered_json;

namespace {

OrderedJson UserObject(const UserRecord& u, int64_t now)
{
    OrderedJson j;
    j["unique_id"] = u.uniqueId;
    j["player_id"] = u.loginId;
    j["nickname"] = u.nickname;
    j["todohuken"] = u.todohuken;
    j["isban"] = u.banUntil > now ? 1 : 0;
    j["player_point"] = u.playerPoint;
    j["chara_hash"] = u.charaHash;
    j["chara_type"] = u.charaType;
    j["rate"] = u.rate;
    j["wincount"] = u.winCount;
    j["losecount"] = u.loseCount;
    j["is_gm"] = u.gameMaster ? 1 : 0;
    return j;
}

// Stored texts came through our own checks, but a hand-edited database must not turn
// into broken JSON for every player.
std::string Dump(const OrderedJson& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

}  // namespace

std::string BanNotice(int64_t until) { return "ban " + FormatLocalTime(until); }

std::string UserDataJson(const UserRecord& user, int64_t now) { return Dump(UserObject(user, now)); }

std::string RankingJson(const std::vector<UserRecord>& users, const std::string& timeStamp, int64_t now)
{
    OrderedJson j;
    j["time_stamp"] = timeStamp;
    j["user_datas"] = OrderedJson::array();
    for (const auto& u : users) j["user_datas"].push_back(UserObject(u, now));
    return Dump(j);
}

std::string NoCampaignText()
{
    OrderedJson j;
    j["campaign_id"] = -1;
    j["campaign_title"] = "";
    j["campaign_startDate"] = "";
    j["campaign_endDate"] = "";
    j["campaign_url"] = "";
    return Dump(j);
}

std::optional<std::string> NormalizeCampaignJson(const std::string& text, std::string& error)
{
    auto in = nlohmann::json::parse(text, nullptr, false);
    if (in.is_discarded() || !in.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    OrderedJson out = OrderedJson::parse(NoCampaignText());
    if (in.contains("campaign_id")) {
        const auto& id = in["campaign_id"];
        if (!id.is_number_integer() || id.get<int64_t>() < INT32_MIN || id.get<int64_t>() > INT32_MAX) {
            error = "campaign_id must be a 32-bit integer";
            return std::nullopt;
        }
        out["campaign_id"] = id.get<int32_t>();
    }
    for (const char* name : {"campaign_title", "campaign_startDate", "campaign_endDate", "campaign_url"}) {
        if (!in.contains(name)) continue;
        if (!in[name].is_string()) {
            error = std::string(name) + " must be a string";
            return std::nullopt;
        }
        out[name] = in[name].get<std::string>();
    }
    for (const char* name : {"campaign_startDate", "campaign_endDate"}) {
        const std::string v = out[name].get<std::string>();
        if (!v.empty() && !ParseLocalTime(v)) {
            error = std::string(name) + " must be yyyy-MM-dd HH:mm:ss";
            return std::nullopt;
        }
    }
    return Dump(out);
}

int32_t CampaignIdOf(const std::string& campaignText)
{
    auto j = nlohmann::json::parse(campaignText, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("campaign_id") || !j["campaign_id"].is_number_integer())
        return -1;
    int64_t id = j["campaign_id"].get<int64_t>();
    return id < INT32_MIN || id > INT32_MAX ? -1 : static_cast<int32_t>(id);
}

std::string PointTableText()
{
    OrderedJson j;
    j["chara_release_wincount"] = OrderedJson::array();
    for (uint32_t w : kCharaReleaseWins) j["chara_release_wincount"].push_back(w);
    return Dump(j);
}

}  // namespace server::webapi
