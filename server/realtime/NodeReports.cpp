#include "server/realtime/NodeReports.h"

#include <unistd.h>

#include <cstdio>

namespace server {

void NodeReports::Bound(int port)
{
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || !host[0]) std::snprintf(host, sizeof host, "localhost");
    _address = std::string(host) + ":" + std::to_string(port);
}

bool NodeReports::Due(double now)
{
    if (_address.empty() || now < _next) return false;
    _next = now + kEverySeconds;
    return true;
}

double NodeReports::Next() const { return _address.empty() ? std::numeric_limits<double>::infinity() : _next; }

}  // namespace server
