#pragma once
// Date-and-time texts "yyyy-MM-dd HH:mm:ss" in the server's local time, as the game writes them.
#include "common/TimeText.h"

namespace server::webapi {

using common::FormatLocalTime;
using common::ParseLocalTime;

}  // namespace server::webapi
