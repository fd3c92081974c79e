#pragma once
// HMAC-SHA256 as lower-case hex, and the one comparison of secrets (keys, signatures, room
// passwords) that takes the same time wherever they differ.
#include <string>

namespace common {

std::string HmacSha256Hex(const std::string& key, const std::string& data);
bool SameSecretText(const std::string& a, const std::string& b);

}  // namespace common
