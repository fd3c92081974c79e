#include "server/webapi/BattleGoingOn.h"

#include <algorithm>

namespace server::webapi {

BattleMoment BattleGoingOn(BattleStore& store, const std::string& loginId, int64_t now)
{
    constexpr int64_t kAfterEnd = 600, kLongestOpen = 86400;
    const auto battles = store.ListBattles(loginId, 1);
    if (battles.empty()) return {};
    const BattleRecord& b = battles.front();
    const bool current = b.end == 0 ? b.start >= now - kLongestOpen : b.end >= now - kAfterEnd;
    if (!current) return {};
    return {b.id, (std::min(now, b.end == 0 ? now : b.end) - std::min(now, b.start)) * 1000};
}

}  // namespace server::webapi
