#pragma once
// Percent-encoding for form fields and query strings, as the client's web requests and the
// web API's own pages write them.
#include <string>
#include <string_view>

namespace common {

// Percent-encodes everything but unreserved characters.
std::string UrlEncode(std::string_view text);

}  // namespace common
