#pragma once
// The connection attacks of pomtaro-flood on the real-time services, from one source
// address: many ENet connections through one socket that either never say hello or all
// say it with the same ticket, each reconnecting after a while or when dropped. Bare ENet
// on purpose: the client library refuses to behave like this.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace flood {

struct AttackCounts {
    std::atomic<uint64_t> connects{0}, drops{0};
};

// `count` connections from `source` to host:port until stop. Each sends `hello` (if not
// empty; any bytes, a 32 MiB packet too) once connected, and starts over `reconnectAfter`
// seconds later (without a goodbye, as a crashed or hostile client would) or at once when
// dropped. reconnectAfter 0: each starts over as soon as its handshake is done (or has
// taken a quarter of a second), a flood of full handshakes.
void HoldConnections(const std::string& source, const std::string& host, int port, int count, double reconnectAfter,
                     const std::vector<uint8_t>& hello, const std::atomic<bool>& stop, AttackCounts& counts);

}  // namespace flood
