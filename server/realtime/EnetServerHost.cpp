#include "server/realtime/EnetServerHost.h"

#include "common/WireMessage.h"

#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "common/WireCodec.h"

namespace server {

namespace {

void InitEnetOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (enet_initialize() != 0) throw std::runtime_error("cannot initialise ENet");
    });
}

constexpr int kChannels = 2;
constexpr int kEnetMaxPeers = 4095;  // per ENet host: its peer ids have 12 bits
// The kernel spreads clients over the hosts of a port by a hash, not evenly: the host count
// plans for this many peers each, and each host has room for a quarter more than its share.
constexpr int kPeersPlannedPerHost = 3000;
// Peers a host takes above its limits, so that a refused peer can still be told why.
constexpr int kRefusalHeadroom = 64;
// Room in the peer table for handshakes under way (a peer is taken from ENet's table at the
// first connect datagram), so that half-open ones from many addresses leave some for others.
constexpr int kHandshakeHeadroom = 1024;
// A refused peer that does not acknowledge its refusal is let go after this.
constexpr enet_uint32 kRefusedTimeoutMs = 2000;
// What is due to a peer within one tick leaves in one datagram instead of one per call:
// after a round with traffic the loop waits out the rest of the tick.
constexpr auto kTick = std::chrono::microseconds(2000);
// A round drains the sockets for at most this long, then the timers and the flush run.
constexpr double kDrainBudget = 0.010;
// A host with peers wakes at least this often, for ENet's pings and resends.
constexpr double kLongestSleepWithPeers = 0.5;
constexpr int kIndexBits = 16;  // a peer id: generation above, slot index below
// An honest client answers the service's half of the handshake within a round trip.
constexpr double kHandshakeTimeout = 1.5;
// No message of the protocols is larger; ENet's defaults (32 MiB each) let an unticketed
// peer make the service hold that much per packet it starts. Waiting data of a peer is
// what ENet holds for it, reassembly buffers included: one message and some small ones.
constexpr size_t kMaxPacketBytes = common::WireLimits::kMaxMessage + 1024;
constexpr size_t kMaxWaitingBytes = kMaxPacketBytes + 64 * 1024;

// True when a raw ENet datagram asks for a new connection: it names no peer of the host.
bool IsConnect(const uint8_t* data, size_t size)
{
    if (size < sizeof(enet_uint16)) return false;
    const unsigned peerId = (static_cast<unsigned>(data[0]) << 8 | data[1]) &
                            ~static_cast<unsigned>(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    return peerId == ENET_PROTOCOL_MAXIMUM_PEER_ID;
}

// The host whose datagrams ENet is reading now (ENet's hook has no room for a pointer).
thread_local EnetServerHost* t_servicing = nullptr;

// A UDP socket on any address and `port`; shared: others may join its port.
int BindUdp(int port, bool shared)
{
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error(std::string("cannot open a UDP socket: ") + std::strerror(errno));
    int one = 1;
    if (shared) ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        int e = errno;
        ::close(fd);
        throw std::runtime_error("cannot bind UDP port " + std::to_string(port) + ": " + std::strerror(e));
    }
    int size = kSocketBufferBytes;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    return fd;
}

int BoundPort(int fd)
{
    sockaddr_in a{};
    socklen_t n = sizeof a;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) throw std::runtime_error("cannot read bound port");
    return ntohs(a.sin_port);
}

// ENet's clock is milliseconds in 32 bits that wrap.
int32_t EnetMsUntil(enet_uint32 when, enet_uint32 now) { return static_cast<int32_t>(when - now); }

}  // namespace

double EnetServerHost::Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int64_t EnetServerHost::UnixSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

EnetServerHost::Options EnetServerHost::OptionsFrom(const common::Settings& settings, Refusal full, Refusal timeout,
                                                    uint32_t crowdedReason)
{
    Options o;
    o.maxUsers = std::clamp(settings.Get(common::setting::max_ccu), 1, kMaxUsers);
    o.peerTimeout = std::max(0.2, static_cast<double>(settings.Get(common::setting::peer_timeout)));
    o.helloTimeout = std::max(0.2, static_cast<double>(settings.Get(common::setting::hello_timeout)));
    o.silentTimeout = std::min(o.helloTimeout, std::max(0.05, settings.Get(common::setting::silent_peer_timeout_ms) / 1000.0));
    o.maxPerAddress = std::max(0, settings.Get(common::setting::max_peers_per_address));
    // With no cap per address (behind a proxy, or a load test from one address) neither
    // of the per-address bounds below means anything.
    o.maxPendingPerAddress = o.maxPerAddress == 0 ? 0 : std::max(0, settings.Get(common::setting::max_pending_per_address));
    o.handshakesPerSecond = o.maxPerAddress == 0 ? 0 : std::max(0, settings.Get(common::setting::handshakes_per_address));
    o.full = std::move(full);
    o.timeout = std::move(timeout);
    o.crowdedReason = crowdedReason;
    return o;
}

EnetServerHost::~EnetServerHost()
{
    for (ENetHost* h : _hosts) enet_host_destroy(h);
    if (_wakeFd >= 0) ::close(_wakeFd);
}

int EnetServerHost::Open(int port, const Options& options)
{
    InitEnetOnce();
    if (port < 0 || port > 65535) throw std::runtime_error("bad port " + std::to_string(port));
    _options = options;
    _options.maxUsers = std::clamp(_options.maxUsers, 1, kMaxUsers);
    // Pending peers have seats of their own, so that unticketed ones cannot hold the users'.
    _pendingLimit = std::max(64, _options.maxUsers / 2);
    _handshakes = HandshakeBudget(_options.handshakesPerSecond,
                                  std::max(_options.handshakesPerSecond, static_cast<double>(_options.maxPerAddress)));
    const int peers = _options.maxUsers + _pendingLimit + kRefusalHeadroom + kHandshakeHeadroom;
    const int hosts = peers <= kEnetMaxPeers ? 1 : (peers + kPeersPlannedPerHost - 1) / kPeersPlannedPerHost;

    std::vector<int> sockets;
    try {
        if (hosts > 1) {
            // The kernel may hand port 0 to a shared socket on a port that another process's
            // shared socket holds, and then splits the datagrams between the two services. So
            // a plain socket picks a free port (or finds the asked one taken) first.
            const int probe = BindUdp(port, false);
            port = BoundPort(probe);
            ::close(probe);
        }
        sockets.push_back(BindUdp(port, hosts > 1));
        const int bound = BoundPort(sockets[0]);
        while (static_cast<int>(sockets.size()) < hosts) sockets.push_back(BindUdp(bound, true));
    } catch (...) {
        for (int fd : sockets) ::close(fd);
        throw;
    }
    const int bound = BoundPort(sockets[0]);
    for (int i = 0; i < hosts; ++i) {
        const int count = hosts == 1 ? peers : std::min(kEnetMaxPeers, peers / hosts * 5 / 4 + kRefusalHeadroom);
        ENetHost* h = enet_host_create(nullptr, static_cast<size_t>(count), kChannels, 0, 0);
        if (!h) {
            for (size_t k = static_cast<size_t>(i); k < sockets.size(); ++k) ::close(sockets[k]);
            throw std::runtime_error("cannot create the ENet host");
        }
        // The host speaks through the socket bound above instead of its own unbound one.
        enet_socket_destroy(h->socket);
        h->socket = sockets[static_cast<size_t>(i)];
        h->maximumPacketSize = kMaxPacketBytes;
        h->maximumWaitingData = kMaxWaitingBytes;
        h->intercept = &EnetServerHost::Intercept;
        _firstSlot.push_back(_slots.size());
        _slots.resize(_slots.size() + h->peerCount);
        _handshakeSince.resize(_slots.size());
        _hosts.push_back(h);
    }
    _wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (_wakeFd < 0) throw std::runtime_error("cannot make the loop's wake-up descriptor");
    for (ENetHost* h : _hosts) _pollFds.push_back({h->socket, POLLIN, 0});
    _pollFds.push_back({_wakeFd, POLLIN, 0});
    return bound;
}

void EnetServerHost::Stop()
{
    _stop = true;
    Wake();
}

void EnetServerHost::Wake()
{
    if (_wakeFd >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(_wakeFd, &one, sizeof one);
    }
}

void EnetServerHost::RefuseAll(const Refusal& refusal, double seconds)
{
    for (size_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].peer && _slots[i].state != State::Refused) Refuse(IdOf(i), refusal);
    // ENet moves the goodbyes only when it is serviced; what arrives meanwhile is dropped.
    const double until = Now() + seconds;
    while (_live > 0 && Now() < until) {
        for (size_t host = 0; host < _hosts.size(); ++host) {
            ENetHost* h = _hosts[host];
            ENetEvent event;
            while (enet_host_service(h, &event, 1) > 0) {
                const size_t index = _firstSlot[host] + static_cast<size_t>(event.peer - h->peers);
                if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
                if (event.type == ENET_EVENT_TYPE_DISCONNECT && _slots[index].peer) {
                    _slots[index] = Slot{};
                    --_live;
                }
            }
        }
    }
}

void EnetServerHost::Run(Listener& listener)
{
    while (!_stop) {
        Wait(NextWake(listener));
        if (_stop) break;
        ++_wakeups;
        const auto roundStart = std::chrono::steady_clock::now();
        const double deadline = Now() + kDrainBudget;
        for (size_t h = 0; h < _hosts.size(); ++h) DrainSocket(h, listener, deadline);
        const double now = Now();
        Sweep(now, listener);
        _watches.RunDue(now);
        listener.OnTick(now);
        uint64_t sent = 0, received = 0;
        for (ENetHost* h : _hosts) {
            enet_host_flush(h);
            sent += h->totalSentPackets;
            received += h->totalReceivedPackets;
            // ENet's byte totals are 32 bits wide: taken and cleared each round.
            _bytesSent += h->totalSentData;
            _bytesReceived += h->totalReceivedData;
            h->totalSentData = h->totalReceivedData = 0;
        }
        _sent = sent;
        _received = received;
        std::this_thread::sleep_until(roundStart + kTick);
    }
}

void EnetServerHost::Wait(double until)
{
    const size_t wake = _hosts.size(), watched = wake + 1;
    for (;;) {
        _pollFds.resize(watched);
        _watches.AppendPollFds(_pollFds);
        int timeoutMs = -1;
        if (std::isfinite(until))
            timeoutMs = static_cast<int>(std::clamp(std::ceil((until - Now()) * 1000), 0.0, 3.6e6));
        if (::poll(_pollFds.data(), _pollFds.size(), timeoutMs) <= 0) return;  // the timer is due
        bool others = false;
        for (size_t i = watched; i < _pollFds.size(); ++i) others |= _pollFds[i].revents != 0;
        if (others) _watches.Dispatch(_pollFds, watched);
        if (_pollFds[wake].revents) {
            uint64_t drained;
            while (::read(_wakeFd, &drained, sizeof drained) > 0) {
            }
            return;
        }
        // Empty datagrams alone are no reason for a round: they are dropped and the wait goes on.
        bool traffic = false;
        for (size_t i = 0; i < wake; ++i)
            if (_pollFds[i].revents) traffic |= DiscardEmptyDatagrams(_pollFds[i].fd);
        if (traffic || others || (std::isfinite(until) && Now() >= until)) return;
    }
}

double EnetServerHost::NextWake(const Listener& listener)
{
    double wake = std::min({listener.NextTimer(), _nextSweep, _watches.NextTimer()});
    // ENet resends, pings and disconnects on its own timers; it runs when we call it. Peers
    // still shaking hands are not reported yet: each address gets a few, for a short while,
    // so that half-open connects cannot fill the peer table.
    const double now = Now();
    const enet_uint32 enetNow = enet_time_get();
    int32_t soonestMs = _live > 0 ? static_cast<int32_t>(kLongestSleepWithPeers * 1000) : INT32_MAX;
    _handshakesPerAddress.clear();
    // Half-open handshakes are unproven peers too: an address gets as many as pending seats.
    const int halfOpenCap = _options.maxPendingPerAddress > 0 ? _options.maxPendingPerAddress : _options.maxPerAddress;
    for (size_t host = 0; host < _hosts.size(); ++host) {
        ENetHost* h = _hosts[host];
        for (size_t i = 0; i < h->peerCount; ++i) {
            ENetPeer& p = h->peers[i];
            double& since = _handshakeSince[_firstSlot[host] + i];
            if (p.state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) since = 0;
            if (p.state == ENET_PEER_STATE_DISCONNECTED) continue;
            if (p.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) {
                if (since == 0) since = now;
                const int fromAddress = ++_handshakesPerAddress[p.address.host];
                if (now - since > kHandshakeTimeout || (halfOpenCap > 0 && fromAddress > halfOpenCap)) {
                    enet_peer_reset(&p);
                    since = 0;
                    continue;
                }
                soonestMs = std::min(soonestMs, static_cast<int32_t>(kHandshakeTimeout * 1000));
            }
            const bool inFlight = !enet_list_empty(&p.sentReliableCommands);
            if (!enet_list_empty(&p.acknowledgements) || (!enet_list_empty(&p.outgoingCommands) && !inFlight))
                soonestMs = 0;
            else if (inFlight)
                soonestMs = std::min(soonestMs, EnetMsUntil(p.nextTimeout, enetNow));
            else if (p.state == ENET_PEER_STATE_CONNECTED)
                soonestMs = std::min(soonestMs, EnetMsUntil(p.lastReceiveTime + p.pingInterval, enetNow));
            else
                soonestMs = std::min(soonestMs, 20);  // changing state: let ENet move it on
        }
    }
    if (soonestMs == INT32_MAX) return wake;
    return std::min(wake, now + std::max(0, soonestMs) / 1000.0);
}

void EnetServerHost::DrainSocket(size_t host, Listener& listener, double deadline)
{
    // Once even when nothing arrived: ENet's timers run inside its service call.
    Service(host, listener);
    const int fd = _hosts[host]->socket;
    // ENet takes an empty datagram for "nothing more to read": they are dropped here.
    while (!_stop && Now() < deadline && DiscardEmptyDatagrams(fd)) Service(host, listener);
}

bool EnetServerHost::DiscardEmptyDatagrams(int fd)
{
    char byte;
    for (;;) {
        // With MSG_TRUNC a peek gives the datagram's real length: 0 for an empty one.
        const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
        if (n != 0) return n > 0;
        ::recv(fd, &byte, 1, MSG_DONTWAIT);
        ++_empty;
    }
}

int EnetServerHost::Intercept(ENetHost* host, ENetEvent*)
{
    EnetServerHost* self = t_servicing;
    if (!self || !IsConnect(host->receivedData, host->receivedDataLength)) return 0;
    if (self->_handshakes.Take(host->receivedAddress.host, Now())) return 0;
    ++self->_handshakesDropped;
    return 1;  // dropped: ENet reads on as if it had never come
}

void EnetServerHost::Service(size_t host, Listener& listener)
{
    ENetHost* h = _hosts[host];
    t_servicing = this;
    ENetEvent event;
    int r = enet_host_service(h, &event, 0);
    while (r > 0) {
        const size_t index = _firstSlot[host] + static_cast<size_t>(event.peer - h->peers);
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: OnConnect(index, event.peer, listener); break;
        case ENET_EVENT_TYPE_DISCONNECT: OnDisconnect(index, listener, event.data == common::kGoodbye); break;
        case ENET_EVENT_TYPE_RECEIVE: {
            Slot& slot = _slots[index];
            if (slot.reported && slot.state != State::Refused) {
                slot.heard = true;
                listener.OnReceived(IdOf(index), event.packet->data, event.packet->dataLength);
            }
            enet_packet_destroy(event.packet);
            break;
        }
        default: break;
        }
        r = enet_host_check_events(h, &event);
    }
    t_servicing = nullptr;
}

void EnetServerHost::OnConnect(size_t index, ENetPeer* peer, Listener& listener)
{
    const auto ms = static_cast<enet_uint32>(_options.peerTimeout * 1000);
    enet_peer_timeout(peer, 0, ms, ms);
    // Refused and let go at once (the reason rides on the disconnect): a flood of connects
    // must not fill the peer table with peers on their way out.
    const uint32_t address = peer->address.host;
    auto count = [](const std::unordered_map<uint32_t, int>& m, uint32_t a) {
        auto it = m.find(a);
        return it == m.end() ? 0 : it->second;
    };
    if (_options.maxPerAddress > 0 && count(_perAddress, address) >= _options.maxPerAddress)
        return CountRefusal(_options.crowdedReason), enet_peer_disconnect_now(peer, _options.crowdedReason);
    if (_options.maxPendingPerAddress > 0 && count(_pendingPerAddress, address) >= _options.maxPendingPerAddress)
        return CountRefusal(_options.crowdedReason), enet_peer_disconnect_now(peer, _options.crowdedReason);
    // A newcomer is not kept waiting behind peers that connected and said nothing.
    if (_pending >= _pendingLimit && !EvictOldestSilent(listener))
        return CountRefusal(_options.full.reason), enet_peer_disconnect_now(peer, _options.full.reason);
    Slot& slot = _slots[index];
    slot = Slot{peer, _nextGeneration++, State::Pending, false, false, Now(), address};
    ++_live;
    ++_perAddress[address];
    slot.reported = true;
    ++_pending;
    ++_pendingPerAddress[address];
    _pendingOrder.push_back(IdOf(index));
    _nextSweep = std::min(_nextSweep, slot.connectedAt + _options.silentTimeout);
    listener.OnConnected(IdOf(index));
}

void EnetServerHost::OnDisconnect(size_t index, Listener& listener, bool goodbye)
{
    Slot& slot = _slots[index];
    if (!slot.peer) return;
    Leave(slot);
    if (auto it = _perAddress.find(slot.address); it != _perAddress.end() && --it->second <= 0) _perAddress.erase(it);
    const bool reported = slot.reported;
    const PeerId id = IdOf(index);
    slot = Slot{};
    --_live;
    if (reported) listener.OnDisconnected(id, goodbye);
}

void EnetServerHost::Leave(Slot& slot)
{
    if (slot.state == State::Pending) {
        --_pending;
        if (auto it = _pendingPerAddress.find(slot.address); it != _pendingPerAddress.end() && --it->second <= 0)
            _pendingPerAddress.erase(it);
    }
    if (slot.state == State::Admitted) --_admitted;
    slot.state = State::Refused;
}

void EnetServerHost::Sweep(double now, Listener& listener)
{
    if (now < _nextSweep) return;
    _nextSweep = std::numeric_limits<double>::infinity();
    // A peer that does not show a valid hello in time gives its seat back; one that has
    // said nothing at all goes sooner, and at once.
    for (size_t i = 0; i < _slots.size(); ++i) {
        const Slot& s = _slots[i];
        if (s.state != State::Pending) continue;
        const double due = s.connectedAt + (s.heard ? _options.helloTimeout : _options.silentTimeout);
        if (now < due) _nextSweep = std::min(_nextSweep, due);
        else if (s.heard) Refuse(IdOf(i), _options.timeout);
        else Evict(i, listener);
    }
    while (!_pendingOrder.empty()) {
        const Slot* s = Find(_pendingOrder.front());
        if (s && s->state == State::Pending && !s->heard) break;
        _pendingOrder.pop_front();
    }
}

void EnetServerHost::Evict(size_t index, Listener& listener)
{
    ++_silentEvicted;
    // Told by the disconnect alone; the reset frees its ENet peer for a newcomer now.
    enet_peer_disconnect_now(_slots[index].peer, _options.timeout.reason);
    OnDisconnect(index, listener);
}

bool EnetServerHost::EvictOldestSilent(Listener& listener)
{
    while (!_pendingOrder.empty()) {
        const PeerId id = _pendingOrder.front();
        _pendingOrder.pop_front();
        const Slot* s = Find(id);
        if (!s || s->state != State::Pending || s->heard) continue;
        Evict(static_cast<size_t>(id & ((PeerId(1) << kIndexBits) - 1)), listener);
        return true;
    }
    return false;
}

PeerId EnetServerHost::IdOf(size_t index) const { return (_slots[index].generation << kIndexBits) | index; }

EnetServerHost::Slot* EnetServerHost::Find(PeerId peer)
{
    const size_t index = static_cast<size_t>(peer & ((PeerId(1) << kIndexBits) - 1));
    if (index >= _slots.size() || !_slots[index].peer || _slots[index].generation != peer >> kIndexBits) return nullptr;
    return &_slots[index];
}

bool EnetServerHost::Admit(PeerId peer)
{
    Slot* s = Find(peer);
    if (!s || s->state != State::Pending) return s && s->state == State::Admitted;
    if (_admitted >= _options.maxUsers) {
        Refuse(peer, _options.full);
        return false;
    }
    Leave(*s);
    ++_admitted;
    s->state = State::Admitted;
    return true;
}

void EnetServerHost::Queue(Slot& slot, ENetPacket* packet)
{
    if (slot.peer->state == ENET_PEER_STATE_CONNECTED)
        enet_peer_send(slot.peer, (packet->flags & ENET_PACKET_FLAG_RELIABLE) ? 0 : 1, packet);
}

void EnetServerHost::Send(PeerId peer, const std::vector<uint8_t>& bytes, bool reliable)
{
    if (bytes.empty()) return;
    Fanout(*this, bytes, reliable).To(peer);
}

void EnetServerHost::Refuse(PeerId peer, const Refusal& refusal)
{
    Slot* s = Find(peer);
    if (!s || s->state == State::Refused) return;
    CountRefusal(refusal.reason);
    Send(peer, refusal.message);
    Leave(*s);
    enet_peer_timeout(s->peer, 0, kRefusedTimeoutMs, kRefusedTimeoutMs);
    enet_peer_disconnect_later(s->peer, refusal.reason);
}

EnetServerHost::Fanout::Fanout(EnetServerHost& host, const std::vector<uint8_t>& bytes, bool reliable) : _host(host)
{
    if (!bytes.empty())
        _packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
}

EnetServerHost::Fanout::~Fanout()
{
    if (_packet && _packet->referenceCount == 0) enet_packet_destroy(_packet);
}

void EnetServerHost::Fanout::To(PeerId peer)
{
    if (!_packet) return;
    if (_host._tap && (_packet->flags & ENET_PACKET_FLAG_RELIABLE)) _host._tap(peer, _packet->data, _packet->dataLength);
    if (Slot* s = _host.Find(peer)) _host.Queue(*s, _packet);
}

}  // namespace server
