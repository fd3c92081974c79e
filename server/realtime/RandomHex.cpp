#include "server/realtime/RandomHex.h"

#include <cstdint>
#include <cstdio>
#include <random>

namespace server {

std::string RandomHex()
{
    std::random_device device;
    std::mt19937_64 bits((uint64_t(device()) << 32) ^ device());
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits()));
    return text;
}

}  // namespace server
