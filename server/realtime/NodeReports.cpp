#include "server/realtime/NodeReports.h"

#include "common/HostName.h"

namespace server {

void NodeReports::Bound(int port)
{
    _address = common::HostName() + ":" + std::to_string(port);
}

bool NodeReports::Due(double now)
{
    if (_address.empty() || now < _next) return false;
    _next = now + kEverySeconds;
    return true;
}

double NodeReports::Next() const { return _address.empty() ? std::numeric_limits<double>::infinity() : _next; }

}  // namespace server
