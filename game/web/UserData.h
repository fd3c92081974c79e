#pragma once
// The user record and the rankings; the server writes them from the same field lists.
#include "common/WebRecords.h"

namespace game {
using common::RankingData;
using common::UserData;
}  // namespace game
