#pragma once
// A player report names the reporter's address in its first line ("From   : name@id IP:x").
// The device fills in whatever its interface says (a private or made-up address behind NAT),
// so the web API writes the address it saw the report come from instead.
#include <string>

namespace server::webapi {

// The content with the first line's address after its last " IP:" replaced by `seen`;
// content whose first line is not a From line is kept as it came.
std::string WithSeenAddress(const std::string& content, const std::string& seen);

}  // namespace server::webapi
