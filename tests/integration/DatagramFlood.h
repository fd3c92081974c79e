#pragma once
// Empty UDP datagrams at a port of this machine, at a steady rate, for as long as the
// object lives (the flood tool's attack, from a thread of its own).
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
    std::atomic<bool> _stop{false};
    std::atomic<uint64_t> _sent{0};
    std::thread _thread;
};

}  // namespace testing_support
