#include "tests/integration/DatagramFlood.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

DatagramFlood::DatagramFlood(int port, int perSecond)
{
    _fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    _thread = std::thread([this, to, perSecond] {
        constexpr auto kBatch = std::chrono::milliseconds(5);
        const int perBatch = std::max(1, perSecond / 200);
        auto next = std::chrono::steady_clock::now();
        while (!_stop) {
            for (int i = 0; i < perBatch; ++i)
                if (::sendto(_fd, "", 0, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) ++_sent;
            next += kBatch;
            std::this_thread::sleep_until(next);
        }
    });
}

DatagramFlood::~DatagramFlood()
{
    _stop = true;
    _thread.join();
    ::close(_fd);
}

double ProcessCpuSeconds(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    // Fields 14 and 15 of the line; the two after the name are 3 and 4.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) stime = std::stod(field);
    }
    return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace testing_support
