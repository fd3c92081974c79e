#pragma once
// One reliable, ordered connection to a real-time service. The client libraries speak
// through this; only EnetTransport.cpp knows ENet. An engine's clients get theirs from its
// TransportBackend.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::net {

// Bytes on the wire (datagrams with their headers), summed over the connections that share
// it; readable from another thread while the client runs.
struct NetTraffic {
    std::atomic<uint64_t> sent{0};
    std::atomic<uint64_t> received{0};
};

// A switch that cuts a client's connections both ways for a while, as a tunnel or a hand-over
// between networks would: nothing goes out and whatever comes in is thrown away. For tests
// and the bots; readable and settable from any thread.
class TrafficCut {
public:
    void For(double seconds);
    bool Active() const;

private:
    std::atomic<int64_t> _untilNs{0};  // steady clock
};

class Transport {
public:
    enum class EventType { Connected, Disconnected, Received };
    struct Event {
        EventType type = EventType::Received;
        uint32_t data = 0;  // the disconnect reason the other side gave
        const uint8_t* bytes = nullptr;  // valid during the callback only
        size_t size = 0;
        bool reliable = true;  // received on the reliable, ordered channel
    };

    virtual ~Transport() = default;

    // The ENet transport; peers silent for peerTimeoutMs count as lost. Its wire bytes are
    // added to traffic when given.
    static std::unique_ptr<Transport> CreateEnet(int peerTimeoutMs, std::shared_ptr<NetTraffic> traffic = nullptr,
                                                 std::shared_ptr<const TrafficCut> cut = nullptr);
    // No network: Connect always fails.
    static std::unique_ptr<Transport> CreateNull();

    // Starts connecting to "host:port". False when the address is unusable.
    virtual bool Connect(const std::string& address) = 0;
    // Reliable and ordered; or, unreliable, on a channel of its own where a late datagram
    // is dropped.
    virtual void Send(const std::vector<uint8_t>& bytes, bool reliable = true) = 0;
    // Waits up to timeoutMs for traffic (0: only what has arrived), hands each event to
    // onEvent, then sends everything queued in as few datagrams as ENet can pack.
    virtual void Service(int timeoutMs, const std::function<void(const Event&)>& onEvent) = 0;
    // Sends what is queued and closes with a goodbye; no event follows.
    virtual void Disconnect() = 0;
    // A new connection of the same kind (a room's seat on another node); null by default.
    virtual std::unique_ptr<Transport> Another() const { return CreateNull(); }
    // Closes without a word, as a lost network would: the other side sees silence. One with
    // no network of its own just closes.
    virtual void Abandon() { Disconnect(); }
};

// "host:port" split; false when malformed.
bool SplitAddress(const std::string& address, std::string& host, int& port);

}  // namespace engine::net
