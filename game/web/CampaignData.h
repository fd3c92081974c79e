#pragma once
// The current campaign as the web API serves it; campaign_id -1 means none. The server and
// the operator tool write it from the same field list.
#include "common/WebRecords.h"

namespace game {
using common::CampaignData;
}  // namespace game
