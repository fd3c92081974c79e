#include "server/webapi/http/HttpMessage.h"

#include <strings.h>

namespace server::webapi {

std::vector<std::string> HttpRequest::HeaderValues(const std::string& name) const
{
    std::vector<std::string> values;
    for (const auto& [n, v] : headers)
        if (strcasecmp(n.c_str(), name.c_str()) == 0) values.push_back(v);
    return values;
}

}  // namespace server::webapi
