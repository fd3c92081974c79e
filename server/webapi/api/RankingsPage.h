#pragma once
// The public ranking page: both rankings as the game shows them (shared places, the
// 50-place cut, the rank names), as one small HTML page that fits a phone's screen.
#include <string>
#include <vector>

#include "server/webapi/store/Store.h"

namespace server::webapi {

// byRate and byKills come best first, as the store ranks them.
std::string RankingsPageHtml(const std::vector<UserRecord>& byRate, const std::vector<UserRecord>& byKills,
                             const std::string& timeStamp);

}  // namespace server::webapi
