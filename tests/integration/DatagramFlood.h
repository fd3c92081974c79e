#pragma once
// Empty UDP datagrams at a port from a thread of its own, at a steady rate, for as long as
// the object lives: what an attacker with one machine can send at a real-time service.
#include <atomic>
#include <cstdint>
#include <thread>

namespace testing_support {

class DatagramFlood {
public:
    DatagramFlood(int port, int perSecond);
    ~DatagramFlood();
    DatagramFlood(const DatagramFlood&) = delete;
    DatagramFlood& operator=(const DatagramFlood&) = delete;
    uint64_t Sent() const { return _sent; }

private:
    int _fd = -1;
    std::atomic<bool> _stop{false};
    std::atomic<uint64_t> _sent{0};
    std::thread _thread;
};

// CPU seconds a process has used so far (user and system), or -1.
double ProcessCpuSeconds(int pid);

}  // namespace testing_support
