/*
 * Converts user and ranking records from JSON text and writes the user record back. Reading is all
 * or nothing: ReadUser serves both the single record and the ranking entries, and one failed field
 * yields nullopt instead of a partial record.
 */
#include "game/web/UserData.h"

#include "game/foundation/RecordJson.h"

namespace game {

namespace {

// The object test comes first because ranking entries reach here unchecked. The chain stops at the
// first Read that fails, which can leave u partly filled, so callers discard it.
bool ReadUser(const nlohmann::json& j, UserData& u)
{
    using record_json::Read;
    return j.is_object() && Read(j, "unique_id", u.unique_id) && Read(j, "player_id", u.player_id) &&
           Read(j, "nickname", u.nickname) && Read(j, "todohuken", u.todohuken) && Read(j, "isban", u.isban) &&
           Read(j, "player_point", u.player_point) && Read(j, "chara_hash", u.chara_hash) &&
           Read(j, "chara_type", u.chara_type) && Read(j, "rate", u.rate) && Read(j, "wincount", u.wincount) &&
           Read(j, "losecount", u.losecount) && Read(j, "is_gm", u.is_gm);
}

}  // namespace

std::optional<UserData> UserData::FromJson(const std::string& json)
{
    nlohmann::json j = record_json::ParseObject(json);
    UserData u;
    if (j.is_discarded() || !ReadUser(j, u)) return std::nullopt;
    return u;
}

std::string UserData::ToJson() const
{
    // ordered_json keeps the keys in the order they are assigned.
    nlohmann::ordered_json j;
    j["unique_id"] = unique_id;
    j["player_id"] = player_id;
    j["nickname"] = nickname;
    j["todohuken"] = todohuken;
    j["isban"] = isban;
    j["player_point"] = player_point;
    j["chara_hash"] = chara_hash;
    j["chara_type"] = chara_type;
    j["rate"] = rate;
    j["wincount"] = wincount;
    j["losecount"] = losecount;
    j["is_gm"] = is_gm;
    return record_json::Write(j);
}

std::optional<RankingData> RankingData::FromJson(const std::string& json)
{
    nlohmann::json j = record_json::ParseObject(json);
    RankingData r;
    if (j.is_discarded() || !record_json::Read(j, "time_stamp", r.time_stamp)) return std::nullopt;
    // A missing list counts as an empty ranking, but a value that is not an array, null included,
    // fails the whole record.
    auto list = j.find("user_datas");
    if (list != j.end()) {
        if (!list->is_array()) return std::nullopt;
        for (const auto& entry : *list) {
            UserData u;
            if (!ReadUser(entry, u)) return std::nullopt;
            r.user_datas.push_back(std::move(u));
        }
    }
    return r;
}

}  // namespace game
