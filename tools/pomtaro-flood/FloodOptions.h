#pragma once
// The "--name value" arguments of a flood mode, read alike by every mode.
#include <string>
#include <vector>

#include "common/CommandLine.h"

namespace flood {

// Reads args by the mode's flags. False when reading stopped: with `error` empty for
// --help, saying why otherwise.
bool ReadOptions(common::CommandLine& line, const std::vector<std::string>& args, std::string& error);
// "HOST:PORT"; throws std::invalid_argument naming --target when malformed.
void ReadTarget(const std::string& value, std::string& host, int& port);

}  // namespace flood
