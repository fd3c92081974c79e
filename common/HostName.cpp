#include "common/HostName.h"

#include <unistd.h>

namespace common {

std::string HostName()
{
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || !host[0]) return "localhost";
    return host;
}

}  // namespace common
