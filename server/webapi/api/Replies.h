#pragma once
// The JSON records and texts the web API sends, written from the records' field lists.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/WebApi.h"
#include "server/webapi/store/Store.h"

namespace server::webapi {

using namespace common::web_word;

// "ban " followed by the end of the ban as local "yyyy-MM-dd HH:mm:ss".
std::string BanNotice(int64_t until);

// The user record as the game reads it.
std::string UserDataJson(const UserRecord& user, int64_t now);
std::string RankingJson(const std::vector<UserRecord>& users, const std::string& timeStamp, int64_t now);

// The campaign record with its five members in order; "campaign_id" -1 means none.
std::string NoCampaignText();
// Checks and rewrites a campaign record (for the operator tool): none unless it is one JSON
// object whose members are the record's, with its types (a misspelt member is an error,
// not a member left at its default). Absent members take their defaults.
std::optional<std::string> NormalizeCampaignJson(const std::string& text, std::string& error);
// The campaign id in a stored campaign text, -1 when none.
int32_t CampaignIdOf(const std::string& campaignText);

// A version text as players are told it: dotted digits, like 1.0.9.
bool IsDottedVersion(std::string_view text);

// The character unlock thresholds by win count.
std::string PointTableText();
inline constexpr uint32_t kCharaReleaseWins[5] = {0, 20, 100, 300, 600};

}  // namespace server::webapi
