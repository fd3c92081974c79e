#include "server/directory/NodeId.h"

#include <cstdio>
#include <random>

namespace server {

std::string NewNodeId(const std::string& service)
{
    std::random_device random;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%08x%08x", random(), random());
    return service + "-" + hex;
}

}  // namespace server
