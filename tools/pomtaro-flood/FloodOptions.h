#pragma once
// The "--name value" arguments of a flood mode, read alike by every mode.
#include <optional>
#include <string>
#include <vector>

#include "common/CommandLine.h"
#include "common/Settings.h"

namespace flood {

// Reads args by the mode's flags. False when reading stopped: with `error` empty for
// --help, saying why otherwise.
bool ReadOptions(common::CommandLine& line, const std::vector<std::string>& args, std::string& error);
// After ReadOptions (or a mode's own checks) stopped: the usage for --help (exit 0), or why and
// the usage (exit 2). Returns the exit status.
int UsageExit(const char* mode, const common::CommandLine& line, const std::string& error);
// The settings of --config over the defaults; nothing, after saying why, when they do not load.
std::optional<common::Settings> LoadSettings(const char* mode, const std::string& file);
// "HOST:PORT"; throws std::invalid_argument naming --target when malformed.
void ReadTarget(const std::string& value, std::string& host, int& port);

}  // namespace flood
