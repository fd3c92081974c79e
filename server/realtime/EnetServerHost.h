#pragma once
// The ENet side shared by the room and chat services: one host on a UDP port, serviced by
// one loop that waits on the socket (never a zero-timeout spin), drains every event that
// arrived, then flushes once so that ENet packs all calls due to a peer into few datagrams.
// The host owns the connected peers: the services see opaque peer ids, never ENet. It
// refuses peers past the user limit and those that do not introduce themselves in time,
// with the refusals the service gave it, and reports connect, receive and disconnect.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Settings.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPacket ENetPacket;

namespace server {

// A connected peer; ids are never reused while the host runs.
using PeerId = uint64_t;

// ENet's own hard limit of peers per host.
inline constexpr int kEnetMaxPeers = 4095;
inline constexpr int kSocketBufferBytes = 4 * 1024 * 1024;
// Peers a host takes above its user limit, so that a refused peer can still be told why.
inline constexpr int kRefusalHeadroom = 64;

class EnetServerHost {
public:
    // What a refused peer is told: a message, then the reason as ENet's disconnect data.
    struct Refusal {
        std::vector<uint8_t> message;
        uint32_t reason = 0;
    };
    struct Options {
        int maxUsers = 1;
        double peerTimeout = 10;  // silent peers, and peers not admitted, go after this
        Refusal full, timeout;
    };
    // What the host reports, from inside Run(), on the loop's thread.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnConnected(PeerId) {}
        virtual void OnDisconnected(PeerId) {}  // also timed-out peers; never refused-at-connect ones
        virtual void OnReceived(PeerId, const uint8_t* data, size_t size) = 0;
        virtual void OnTick(double now) { (void)now; }  // after each drain, before the flush
    };

    EnetServerHost() = default;
    ~EnetServerHost();
    EnetServerHost(const EnetServerHost&) = delete;
    EnetServerHost& operator=(const EnetServerHost&) = delete;

    // Binds any address on port (0 picks one). Returns the port bound; throws
    // std::runtime_error when it cannot.
    int Open(int port, const Options& options);
    // Options from the settings (max_ccu within what one host serves, peer_timeout) and the
    // service's own refusals.
    static Options OptionsFrom(const common::Settings& settings, Refusal full, Refusal timeout);
    void Run(Listener& listener);
    void Stop() { _stop = true; }

    // The peer introduced itself: it is no longer swept for silence before its hello.
    void Admit(PeerId peer);
    void Send(PeerId peer, const std::vector<uint8_t>& bytes, bool reliable = true);
    // Tells the peer why, then disconnects once what is queued has gone. Whatever else it
    // sends is ignored; the disconnect is reported as usual.
    void Refuse(PeerId peer, const Refusal& refusal);

    // One packet made once and queued to many peers (refcounted by ENet). Unreliable ones
    // travel on their own channel.
    class Fanout {
    public:
        Fanout(EnetServerHost& host, const std::vector<uint8_t>& bytes, bool reliable = true);
        ~Fanout();
        Fanout(const Fanout&) = delete;
        Fanout& operator=(const Fanout&) = delete;
        void To(PeerId peer);

    private:
        EnetServerHost& _host;
        ENetPacket* _packet = nullptr;
    };

    static double Now();  // steady seconds
    static int64_t UnixSeconds();  // wall clock, for ticket expiry
    // Datagrams sent and received so far (ENet's own counters).
    uint64_t DatagramsSent() const { return _sent; }
    uint64_t DatagramsReceived() const { return _received; }

private:
    struct Slot {
        uint64_t generation = 0;  // 0: free
        double connectedAt = 0;
        bool reported = false;  // the service knows this peer
        bool admitted = false;
        bool refused = false;
    };
    void Drain(Listener& listener);
    void Sweep(double now);
    PeerId IdOf(size_t index) const;
    // The slot of a live peer, or null for an id whose peer is gone.
    Slot* Find(PeerId peer);
    void Queue(Slot& slot, ENetPacket* packet);

    ENetHost* _host = nullptr;
    Options _options;
    std::vector<Slot> _slots;  // one per ENet peer, by index
    uint64_t _nextGeneration = 1;
    int _peers = 0;  // connected and not refused at connect
    double _lastSweep = 0;
    std::atomic<bool> _stop{false};
    std::atomic<uint64_t> _sent{0}, _received{0};
};

}  // namespace server
