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

std::string HttpRequest::Cookie(const std::string& name) const
{
    const std::string prefix = name + "=";
    for (const std::string& header : HeaderValues("Cookie")) {
        size_t pos = 0;
        while (pos < header.size()) {
            size_t end = header.find(';', pos);
            if (end == std::string::npos) end = header.size();
            std::string piece = header.substr(pos, end - pos);
            pos = end + 1;
            size_t a = piece.find_first_not_of(' ');
            if (a == std::string::npos) continue;
            piece = piece.substr(a);
            if (piece.rfind(prefix, 0) != 0) continue;
            std::string value = piece.substr(prefix.size());
            while (!value.empty() && value.back() == ' ') value.pop_back();
            return value;
        }
    }
    return "";
}

}  // namespace server::webapi
