// The JSON records (the game's readers and the operator tool's campaign check) from
// arbitrary text: a record either reads whole or not at all.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/web/CampaignData.h"
#include "game/web/UserData.h"
#include "server/webapi/Replies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    if (auto u = game::UserData::FromJson(text)) {
        auto again = game::UserData::FromJson(u->ToJson());
        if (!again || again->ToJson() != u->ToJson()) __builtin_trap();
    }
    game::RankingData::FromJson(text);
    if (auto c = game::CampaignData::FromJson(text))
        if (!game::CampaignData::FromJson(c->ToJson())) __builtin_trap();
    std::string error;
    if (auto normal = server::webapi::NormalizeCampaignJson(text, error))
        if (!game::CampaignData::FromJson(*normal)) __builtin_trap();
    server::webapi::CampaignIdOf(text);
    return 0;
}
