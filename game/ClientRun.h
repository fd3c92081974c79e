#pragma once
#include "game/ClientOptions.h"

namespace game {

// Builds one engine for the client, runs it as the options say, prints the status line
// when the run is bounded. Returns the process exit code.
int RunClient(const ClientOptions& options);

}  // namespace game
