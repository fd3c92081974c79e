#pragma once
// The ENet side shared by the room and chat services: one UDP port, serviced by one loop
// that sleeps until traffic or its next timer, drains everything waiting when it wakes
// (for a bounded time), then flushes once so that ENet packs what is due to a peer into
// few datagrams.
//
// The host owns the connected peers: the services see opaque peer ids, never ENet. A new
// peer is pending until the service admits it (a valid hello); pending peers do not count
// against the user limit, go after a short deadline (shorter still for one that has said
// nothing) and are capped per address; when their seats are full, the oldest silent one
// makes way for a newcomer. New connections are budgeted per address before ENet sees
// them, and no packet larger than a protocol message is reassembled. Past the limits a
// peer is refused with the refusal the service gave for it. One ENet host holds
// at most 4095 peers, so larger limits spread peers over several ENet hosts on the same
// port (the kernel keeps each client on one of them).
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include <poll.h>

#include "common/Settings.h"
#include "server/directory/EventLoop.h"
#include "server/directory/LoopWatches.h"
#include "server/realtime/HandshakeBudget.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetPacket ENetPacket;
typedef struct _ENetEvent ENetEvent;

namespace server {

// A connected peer; ids are never reused while the host runs.
using PeerId = uint64_t;

inline constexpr int kSocketBufferBytes = 4 * 1024 * 1024;
// The most users one service accepts (over as many ENet hosts as that takes); the range of
// the max_ccu setting.
inline constexpr int kMaxUsers = 30000;

// It is also the service's EventLoop: other descriptors (a Redis connection) and timers
// are served by the same loop, between the drains.
class EnetServerHost : public EventLoop {
public:
    // What a refused peer is told: a message, then the reason as ENet's disconnect data.
    struct Refusal {
        std::vector<uint8_t> message;
        uint32_t reason = 0;
    };
    struct Options {
        int maxUsers = 1;             // admitted peers
        double peerTimeout = 10;      // silence before ENet drops a peer
        double helloTimeout = 5;      // a pending peer is refused after this
        double silentTimeout = 1;     // a pending peer that has sent nothing goes after this
        int maxPerAddress = 16;       // connections from one address, pending or admitted
        int maxPendingPerAddress = 8; // of them pending (0: no cap)
        double handshakesPerSecond = 0;  // new connections one address may start (0: no budget)
        Refusal full, timeout;        // past maxUsers (or the pending peers' seats), past helloTimeout
        uint32_t crowdedReason = 0;   // past maxPerAddress: told by the disconnect alone
    };
    // What the host reports, from inside Run(), on the loop's thread.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnConnected(PeerId) {}
        // Also timed-out peers; never refused-at-connect ones. goodbye: the peer closed on
        // purpose (common::kGoodbye), rather than going silent.
        virtual void OnDisconnected(PeerId, bool goodbye) { (void)goodbye; }
        virtual void OnReceived(PeerId, const uint8_t* data, size_t size) = 0;
        virtual void OnTick(double now) { (void)now; }  // after each drain, before the flush
        // When OnTick next has work (steady seconds); the loop sleeps no longer than that.
        virtual double NextTimer() const { return std::numeric_limits<double>::infinity(); }
    };

    EnetServerHost() = default;
    ~EnetServerHost() override;
    EnetServerHost(const EnetServerHost&) = delete;
    EnetServerHost& operator=(const EnetServerHost&) = delete;

    // Options from the settings (max_ccu, peer_timeout, hello_timeout, silent_peer_timeout_ms,
    // max_peers_per_address, max_pending_per_address, handshakes_per_address) and the
    // service's own refusals.
    static Options OptionsFrom(const common::Settings& settings, Refusal full, Refusal timeout, uint32_t crowdedReason);
    // Binds any address on port (0 picks one). Returns the port bound; throws
    // std::runtime_error when it cannot, a port already taken included.
    int Open(int port, const Options& options);
    void Run(Listener& listener);
    // Safe from any thread: wakes the loop, which returns.
    void Stop();
    // Safe from any thread: the loop runs a round (and OnTick) soon.
    void Wake();
    // Refuses every peer with `refusal` and gives ENet up to `seconds` to deliver it; for
    // a service that is shutting down. Call from the loop's thread, or after Run returned.
    void RefuseAll(const Refusal& refusal, double seconds);

    // The peer showed a valid hello. False (the peer is refused as full) when the user
    // limit is reached.
    bool Admit(PeerId peer);
    void Send(PeerId peer, const std::vector<uint8_t>& bytes, bool reliable = true);
    // Tells the peer why, then disconnects once what is queued has gone. Whatever else it
    // sends is ignored; the disconnect is reported as usual.
    void Refuse(PeerId peer, const Refusal& refusal);
    // Sees every reliable packet queued to a peer, also to one that has gone: the service
    // counts them, and keeps those a member may have to be sent again.
    using ReliableTap = std::function<void(PeerId, const uint8_t* data, size_t size)>;
    void TapReliable(ReliableTap tap) { _tap = std::move(tap); }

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

    // EventLoop, from the loop's thread (or before Run).
    void Watch(int fd, bool read, bool write, Ready onReady) override { _watches.Watch(fd, read, write, std::move(onReady)); }
    void Unwatch(int fd) override { _watches.Unwatch(fd); }
    TimerId At(double when, std::function<void()> due) override { return _watches.At(when, std::move(due)); }
    void Cancel(TimerId timer) override { _watches.Cancel(timer); }

    static double Now();  // steady seconds
    static int64_t UnixSeconds();  // wall clock, for ticket expiry

    // Counters; safe to read from any thread.
    uint64_t DatagramsSent() const { return _sent; }
    uint64_t DatagramsReceived() const { return _received; }
    uint64_t EmptyDatagrams() const { return _empty; }  // dropped before ENet saw them
    uint64_t Wakeups() const { return _wakeups; }
    uint64_t HandshakesDropped() const { return _handshakesDropped; }  // past an address's budget
    uint64_t SilentEvicted() const { return _silentEvicted; }
    uint64_t BytesSent() const { return _bytesSent; }  // UDP payloads, ENet's headers included
    uint64_t BytesReceived() const { return _bytesReceived; }
    // From the loop's thread: admitted peers, and peers refused by reason (the refusal's
    // disconnect reason; the last slot takes every larger one).
    static constexpr uint32_t kReasonSlots = 32;
    int Admitted() const { return _admitted; }
    uint64_t Refusals(uint32_t reason) const { return _refusals[std::min(reason, kReasonSlots - 1)]; }

private:
    enum class State : uint8_t { Free, Pending, Admitted, Refused };
    struct Slot {
        ENetPeer* peer = nullptr;
        uint64_t generation = 0;
        State state = State::Free;
        bool reported = false;  // the service knows this peer
        bool heard = false;     // it has sent the service something
        double connectedAt = 0;
        uint32_t address = 0;
    };

    void Wait(double until);
    void DrainSocket(size_t host, Listener& listener, double deadline);
    // Drops the empty datagrams at the head of the socket's queue; true when a datagram
    // with something in it waits behind them.
    bool DiscardEmptyDatagrams(int fd);
    void Service(size_t host, Listener& listener);
    void OnConnect(size_t index, ENetPeer* peer, Listener& listener);
    void OnDisconnect(size_t index, Listener& listener, bool goodbye = false);
    void Leave(Slot& slot);  // the slot stops counting as pending or admitted
    void Sweep(double now, Listener& listener);
    // Lets a pending peer that has said nothing go at once, freeing its ENet peer too.
    void Evict(size_t index, Listener& listener);
    // Evicts the oldest silent pending peer; false when there is none.
    bool EvictOldestSilent(Listener& listener);
    // ENet's hook on every datagram it reads: connects past their address's budget go unseen.
    static int Intercept(ENetHost* host, ENetEvent* event);
    // When the loop must run next; lets go of handshakes that take too long.
    double NextWake(const Listener& listener);
    PeerId IdOf(size_t index) const;
    // The slot of a live peer, or null for an id whose peer is gone.
    Slot* Find(PeerId peer);
    void Queue(Slot& slot, ENetPacket* packet);
    void CountRefusal(uint32_t reason) { ++_refusals[std::min(reason, kReasonSlots - 1)]; }

    std::vector<ENetHost*> _hosts;
    std::vector<size_t> _firstSlot;  // of each host
    Options _options;
    std::vector<Slot> _slots;  // every ENet peer of every host
    uint64_t _nextGeneration = 1;
    int _live = 0, _pending = 0, _admitted = 0, _pendingLimit = 0;
    double _nextSweep = std::numeric_limits<double>::infinity();
    std::unordered_map<uint32_t, int> _perAddress, _pendingPerAddress;
    std::deque<PeerId> _pendingOrder;  // pending peers in the order they came (some gone since)
    HandshakeBudget _handshakes;
    std::vector<double> _handshakeSince;  // per ENet peer: when its handshake was first seen
    std::unordered_map<uint32_t, int> _handshakesPerAddress;
    ReliableTap _tap;
    int _wakeFd = -1;
    std::vector<pollfd> _pollFds;  // the sockets, the wake-up descriptor, then the watched ones
    LoopWatches _watches;
    std::atomic<bool> _stop{false};
    std::atomic<uint64_t> _sent{0}, _received{0}, _empty{0}, _wakeups{0}, _handshakesDropped{0}, _silentEvicted{0};
    std::atomic<uint64_t> _bytesSent{0}, _bytesReceived{0};
    std::array<uint64_t, kReasonSlots> _refusals{};
};

}  // namespace server
