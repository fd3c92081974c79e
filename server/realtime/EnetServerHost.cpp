#include "server/realtime/EnetServerHost.h"

#include <enet/enet.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <mutex>
#include <stdexcept>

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

int EnetServerHost::UserLimit(const common::Settings& settings)
{
    return std::clamp(settings.GetInt("max_ccu"), 1, kEnetMaxPeers - kRefusalHeadroom);
}

double EnetServerHost::PeerTimeout(const common::Settings& settings)
{
    return std::max(0.2, settings.GetDouble("peer_timeout"));
}

int EnetServerHost::OpenForUsers(int port, int maxUsers, double peerTimeout)
{
    return Open(port, std::min(kEnetMaxPeers, maxUsers + kRefusalHeadroom), static_cast<int>(peerTimeout * 1000));
}

EnetServerHost::~EnetServerHost()
{
    if (_host) enet_host_destroy(_host);
}

int EnetServerHost::Open(int port, int peers, int peerTimeoutMs)
{
    InitEnetOnce();
    if (port < 0 || port > 65535) throw std::runtime_error("bad port " + std::to_string(port));
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = static_cast<enet_uint16>(port);
    peers = std::max(1, std::min(peers, kEnetMaxPeers));
    _host = enet_host_create(&address, static_cast<size_t>(peers), kChannels, 0, 0);
    if (!_host) throw std::runtime_error("cannot bind UDP port " + std::to_string(port));
    enet_socket_set_option(_host->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
    enet_socket_set_option(_host->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
    _peerTimeoutMs = peerTimeoutMs;
    ENetAddress bound{};
    if (enet_socket_get_address(_host->socket, &bound) != 0) throw std::runtime_error("cannot read bound port");
    return bound.port;
}

void EnetServerHost::Run(const Handlers& handlers)
{
    while (!_stop) {
        Readable(_host->socket, kWaitMs);
        auto roundStart = std::chrono::steady_clock::now();
        for (int round = 0; round <= kExtraRounds; ++round) {
            if (round > 0 && !Readable(_host->socket, 0)) break;
            Drain(handlers);
        }
        if (handlers.tick) handlers.tick(Now());
        enet_host_flush(_host);
        _sent = _host->totalSentPackets;
        _received = _host->totalReceivedPackets;
        std::this_thread::sleep_until(roundStart + kTick);
    }
}

void EnetServerHost::Drain(const Handlers& handlers)
{
    ENetEvent event;
    {
        int r = enet_host_service(_host, &event, 0);
        while (r > 0) {
            switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                const auto ms = static_cast<enet_uint32>(_peerTimeoutMs);
                enet_peer_timeout(event.peer, 0, ms, ms);
                if (handlers.connected) handlers.connected(event.peer);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT:
                if (handlers.disconnected) handlers.disconnected(event.peer);
                event.peer->data = nullptr;
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                if (handlers.received) handlers.received(event.peer, event.packet->data, event.packet->dataLength);
                enet_packet_destroy(event.packet);
                break;
            default: break;
            }
            r = enet_host_check_events(_host, &event);
        }
    }
}

ENetPacket* EnetServerHost::MakePacket(const std::vector<uint8_t>& bytes, bool reliable)
{
    return enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
}

void EnetServerHost::Send(ENetPeer* peer, ENetPacket* packet)
{
    if (peer->state == ENET_PEER_STATE_CONNECTED)
        enet_peer_send(peer, (packet->flags & ENET_PACKET_FLAG_RELIABLE) ? 0 : 1, packet);
}

void EnetServerHost::Send(ENetPeer* peer, const std::vector<uint8_t>& bytes)
{
    if (bytes.empty()) return;
    ENetPacket* p = MakePacket(bytes);
    Send(peer, p);
    Release(p);
}

void EnetServerHost::Release(ENetPacket* packet)
{
    if (packet && packet->referenceCount == 0) enet_packet_destroy(packet);
}

void EnetServerHost::DisconnectLater(ENetPeer* peer, uint32_t reason) { enet_peer_disconnect_later(peer, reason); }

}  // namespace server
