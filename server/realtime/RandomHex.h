#pragma once
// Sixteen random hex digits, for names a run or a file gives itself (never a secret).
#include <string>

namespace server {

std::string RandomHex();

}  // namespace server
