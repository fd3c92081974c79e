#include "server/realtime/EnetServerHost.h"

#include <enet/enet.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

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
constexpr int kWaitMs = 5;  // the longest the loop sleeps before its timers run
// At most one round per tick: every ENet service walks all peers, and what is due to a
// peer within one tick leaves in one datagram instead of one per call.
constexpr auto kTick = std::chrono::microseconds(2000);
constexpr int kExtraRounds = 3;  // more datagrams than one service call reads at once
constexpr double kSweepInterval = 0.25;
constexpr int kIndexBits = 16;  // a peer id: generation above, ENet peer index below

bool Readable(ENetSocket socket, int timeoutMs)
{
    pollfd p{socket, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN);
}
}  // namespace

double EnetServerHost::Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int64_t EnetServerHost::UnixSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

EnetServerHost::Options EnetServerHost::OptionsFrom(const common::Settings& settings, Refusal full, Refusal timeout)
{
    Options o;
    o.maxUsers = std::clamp(settings.GetInt("max_ccu"), 1, kEnetMaxPeers - kRefusalHeadroom);
    o.peerTimeout = std::max(0.2, settings.GetDouble("peer_timeout"));
    o.full = std::move(full);
    o.timeout = std::move(timeout);
    return o;
}

EnetServerHost::~EnetServerHost()
{
    if (_host) enet_host_destroy(_host);
}

int EnetServerHost::Open(int port, const Options& options)
{
    InitEnetOnce();
    if (port < 0 || port > 65535) throw std::runtime_error("bad port " + std::to_string(port));
    _options = options;
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = static_cast<enet_uint16>(port);
    int peers = std::clamp(options.maxUsers + kRefusalHeadroom, 1, kEnetMaxPeers);
    _host = enet_host_create(&address, static_cast<size_t>(peers), kChannels, 0, 0);
    if (!_host) throw std::runtime_error("cannot bind UDP port " + std::to_string(port));
    enet_socket_set_option(_host->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
    enet_socket_set_option(_host->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
    _slots.assign(_host->peerCount, Slot{});
    ENetAddress bound{};
    if (enet_socket_get_address(_host->socket, &bound) != 0) throw std::runtime_error("cannot read bound port");
    return bound.port;
}

void EnetServerHost::Run(Listener& listener)
{
    while (!_stop) {
        Readable(_host->socket, kWaitMs);
        auto roundStart = std::chrono::steady_clock::now();
        for (int round = 0; round <= kExtraRounds; ++round) {
            if (round > 0 && !Readable(_host->socket, 0)) break;
            Drain(listener);
        }
        double now = Now();
        Sweep(now);
        listener.OnTick(now);
        enet_host_flush(_host);
        _sent = _host->totalSentPackets;
        _received = _host->totalReceivedPackets;
        std::this_thread::sleep_until(roundStart + kTick);
    }
}

void EnetServerHost::Drain(Listener& listener)
{
    ENetEvent event;
    int r = enet_host_service(_host, &event, 0);
    while (r > 0) {
        const size_t index = static_cast<size_t>(event.peer - _host->peers);
        Slot& slot = _slots[index];
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            const auto ms = static_cast<enet_uint32>(_options.peerTimeout * 1000);
            enet_peer_timeout(event.peer, 0, ms, ms);
            slot = Slot{_nextGeneration++, Now()};
            if (++_peers > _options.maxUsers) {
                Refuse(IdOf(index), _options.full);
                break;
            }
            slot.reported = true;
            listener.OnConnected(IdOf(index));
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT:
            if (slot.generation == 0) break;
            --_peers;
            if (slot.reported) listener.OnDisconnected(IdOf(index));
            slot = Slot{};
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            if (slot.reported && !slot.refused) listener.OnReceived(IdOf(index), event.packet->data, event.packet->dataLength);
            enet_packet_destroy(event.packet);
            break;
        default: break;
        }
        r = enet_host_check_events(_host, &event);
    }
}

void EnetServerHost::Sweep(double now)
{
    if (now - _lastSweep < kSweepInterval) return;
    _lastSweep = now;
    // A peer that never introduces itself holds a slot for one timeout at most.
    for (size_t i = 0; i < _slots.size(); ++i) {
        Slot& s = _slots[i];
        if (s.generation && !s.admitted && !s.refused && now - s.connectedAt > _options.peerTimeout)
            Refuse(IdOf(i), _options.timeout);
    }
}

PeerId EnetServerHost::IdOf(size_t index) const { return (_slots[index].generation << kIndexBits) | index; }

EnetServerHost::Slot* EnetServerHost::Find(PeerId peer)
{
    const size_t index = static_cast<size_t>(peer & ((PeerId(1) << kIndexBits) - 1));
    if (index >= _slots.size() || _slots[index].generation == 0 || _slots[index].generation != peer >> kIndexBits)
        return nullptr;
    return &_slots[index];
}

void EnetServerHost::Admit(PeerId peer)
{
    if (Slot* s = Find(peer)) s->admitted = true;
}

void EnetServerHost::Queue(Slot& slot, ENetPacket* packet)
{
    ENetPeer* peer = &_host->peers[&slot - _slots.data()];
    if (peer->state == ENET_PEER_STATE_CONNECTED)
        enet_peer_send(peer, (packet->flags & ENET_PACKET_FLAG_RELIABLE) ? 0 : 1, packet);
}

void EnetServerHost::Send(PeerId peer, const std::vector<uint8_t>& bytes, bool reliable)
{
    if (bytes.empty()) return;
    Fanout(*this, bytes, reliable).To(peer);
}

void EnetServerHost::Refuse(PeerId peer, const Refusal& refusal)
{
    Slot* s = Find(peer);
    if (!s || s->refused) return;
    Send(peer, refusal.message);
    s->refused = true;
    enet_peer_disconnect_later(&_host->peers[s - _slots.data()], refusal.reason);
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
    if (Slot* s = _host.Find(peer)) _host.Queue(*s, _packet);
}

}  // namespace server
