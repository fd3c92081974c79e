#include "server/webapi/ReportAddress.h"

namespace server::webapi {

std::string WithSeenAddress(const std::string& content, const std::string& seen)
{
    static const std::string kFrom = "From   : ", kAddress = " IP:";
    if (content.rfind(kFrom, 0) != 0) return content;
    const size_t lineEnd = content.find('\n');
    const std::string_view line = std::string_view(content).substr(0, lineEnd);
    const size_t mark = line.rfind(kAddress);
    if (mark == std::string_view::npos || mark < kFrom.size()) return content;
    std::string out = content.substr(0, mark + kAddress.size()) + seen;
    if (lineEnd != std::string::npos) out += content.substr(lineEnd);
    return out;
}

}  // namespace server::webapi
