#pragma once
// The "--name value" arguments of a flood mode, read alike by every mode.
#include <functional>
#include <string>
#include <vector>

namespace flood {

// Hands each pair to take(name, value), which returns false for a name it does not know
// and throws a std::exception for a value it cannot read. False when reading stopped:
// with `error` empty for --help, saying why otherwise.
bool ReadOptions(const std::vector<std::string>& args,
                 const std::function<bool(const std::string& name, const std::string& value)>& take, std::string& error);
// "HOST:PORT"; throws std::invalid_argument when malformed.
void ReadTarget(const std::string& value, std::string& host, int& port);

}  // namespace flood
