#pragma once
// The cheapest attack on a UDP service: empty datagrams, which cost the sender nothing.
#include <atomic>
#include <cstdint>
#include <string>

namespace flood {

// Empty datagrams from `source` to host:port (numeric IPv4 addresses), perSecond of them,
// until stop; `sent` counts them. Throws std::runtime_error when it cannot send.
void SendEmptyDatagrams(const std::string& source, const std::string& host, int port, int perSecond,
                        const std::atomic<bool>& stop, std::atomic<uint64_t>& sent);

}  // namespace flood
