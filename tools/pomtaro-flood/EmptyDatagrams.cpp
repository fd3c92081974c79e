#include "tools/pomtaro-flood/EmptyDatagrams.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace flood {

void SendEmptyDatagrams(const std::string& source, const std::string& host, int port, int perSecond,
                        const std::atomic<bool>& stop, std::atomic<uint64_t>& sent)
{
    sockaddr_in from{}, to{};
    from.sin_family = to.sin_family = AF_INET;
    if (::inet_pton(AF_INET, source.c_str(), &from.sin_addr) != 1 ||
        ::inet_pton(AF_INET, host.c_str(), &to.sin_addr) != 1)
        throw std::runtime_error("empty datagrams need numeric IPv4 addresses, not " + source + " / " + host);
    to.sin_port = htons(static_cast<uint16_t>(port));
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("cannot send from " + source);
    }
    // In batches every millisecond, so that the rate holds without a busy loop.
    double owed = 0;
    auto next = std::chrono::steady_clock::now();
    while (!stop) {
        for (owed += perSecond / 1000.0; owed >= 1; owed -= 1)
            if (::sendto(fd, "", 0, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) ++sent;
        next += std::chrono::milliseconds(1);
        std::this_thread::sleep_until(next);
    }
    ::close(fd);
}

}  // namespace flood
