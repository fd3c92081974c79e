#pragma once
// This machine's name, as a node names itself to operators.
#include <string>

namespace common {

// "localhost" when the system gives none.
std::string HostName();

}  // namespace common
