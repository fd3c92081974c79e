// The JSON records (the game's readers and the operator tool's campaign check) from
// arbitrary text: a record either reads whole or not at all.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/WebRecords.h"
#include "server/webapi/api/Replies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    if (auto u = common::UserData::FromJson(text)) {
        auto again = common::UserData::FromJson(u->ToJson());
        if (!again || again->ToJson() != u->ToJson()) __builtin_trap();
    }
    common::RankingData::FromJson(text);
    if (auto c = common::CampaignData::FromJson(text))
        if (!common::CampaignData::FromJson(c->ToJson())) __builtin_trap();
    std::string error;
    if (auto normal = server::webapi::NormalizeCampaignJson(text, error))
        if (!common::CampaignData::FromJson(*normal)) __builtin_trap();
    server::webapi::CampaignIdOf(text);
    return 0;
}
