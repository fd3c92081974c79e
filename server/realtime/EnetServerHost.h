#pragma once
// The ENet side shared by the room and chat services: one host on a UDP port, serviced by
// one loop that waits on the socket (never a zero-timeout spin), drains every event that
// arrived, then flushes once so that ENet packs all calls due to a peer into few datagrams.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/Settings.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetPacket ENetPacket;

namespace server {

// ENet's own hard limit of peers per host.
inline constexpr int kEnetMaxPeers = 4095;
inline constexpr int kSocketBufferBytes = 4 * 1024 * 1024;
// Peers a host takes above its user limit, so that a refused peer can still be told why.
inline constexpr int kRefusalHeadroom = 64;

class EnetServerHost {
public:
    struct Handlers {
        std::function<void(ENetPeer*)> connected;
        std::function<void(ENetPeer*)> disconnected;  // also timed-out peers
        std::function<void(ENetPeer*, const uint8_t*, size_t)> received;
        std::function<void(double now)> tick;  // after each drain, before the flush
    };

    EnetServerHost() = default;
    ~EnetServerHost();
    EnetServerHost(const EnetServerHost&) = delete;
    EnetServerHost& operator=(const EnetServerHost&) = delete;

    // Binds 127.0.0.1-or-any:port (0 picks one) for up to `peers` peers. Returns the port.
    // Throws std::runtime_error when it cannot.
    int Open(int port, int peers, int peerTimeoutMs);
    // Open for maxUsers users and the refusal headroom; silent peers go after peerTimeout seconds.
    int OpenForUsers(int port, int maxUsers, double peerTimeout);
    // The max_ccu setting within what one host serves, and peer_timeout in seconds.
    static int UserLimit(const common::Settings& settings);
    static double PeerTimeout(const common::Settings& settings);
    void Run(const Handlers& handlers);
    void Stop() { _stop = true; }

    // A packet made once and queued to many peers (refcounted by ENet). Unreliable ones
    // travel on their own channel.
    ENetPacket* MakePacket(const std::vector<uint8_t>& bytes, bool reliable = true);
    void Send(ENetPeer* peer, ENetPacket* packet);
    void Send(ENetPeer* peer, const std::vector<uint8_t>& bytes);
    // Frees a packet made with MakePacket that was queued to nobody.
    void Release(ENetPacket* packet);
    // Sends what is queued, then disconnects with the reason as ENet's disconnect data.
    void DisconnectLater(ENetPeer* peer, uint32_t reason);

    static double Now();  // steady seconds
    static int64_t UnixSeconds();  // wall clock, for ticket expiry
    // Datagrams sent and received so far (ENet's own counters).
    uint64_t DatagramsSent() const { return _sent; }
    uint64_t DatagramsReceived() const { return _received; }

private:
    void Drain(const Handlers& handlers);

    ENetHost* _host = nullptr;
    std::atomic<bool> _stop{false};
    int _peerTimeoutMs = 10000;
    std::atomic<uint64_t> _sent{0}, _received{0};
};

}  // namespace server
