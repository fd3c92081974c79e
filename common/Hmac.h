#pragma once
// HMAC-SHA256 as lower-case hex, and a comparison of secrets that takes the same time
// wherever they differ. Tickets and the services' link sign with them.
#include <string>

namespace common {

std::string HmacSha256Hex(const std::string& key, const std::string& data);
bool SameSecretText(const std::string& a, const std::string& b);

}  // namespace common
