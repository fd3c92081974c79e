#pragma once
// The recorded battle an account is in at a given time, as far as the store knows: its latest
// if it goes on, or ended a few minutes ago (what the account did just after a battle is still
// about it). One whose node died never ends; it counts for a day.
#include <cstdint>
#include <string>

#include "server/webapi/store/Store.h"

namespace server::webapi {

// No id when there is none; the time is how far into the battle `now` lies.
BattleMoment BattleGoingOn(BattleStore& store, const std::string& loginId, int64_t now);

}  // namespace server::webapi
