#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <stdexcept>

#include "common/Log.h"
#include "common/WireMessage.h"
#include "engine/net/Transport.h"

namespace engine::net {

namespace {

// Channel 0 carries the reliable packets and channel 1 the unreliable ones.
constexpr int kChannels = 2;
constexpr int kSocketBufferBytes = 4 * 1024 * 1024;

bool InitEnet()
{
    // ENet is initialised once per process, however many transports exist. The result is kept, so
    // a failure is not retried.
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = enet_initialize() == 0; });
    return ok;
}

class EnetTransport : public Transport {
public:
    EnetTransport(int peerTimeoutMs, std::shared_ptr<NetTraffic> traffic, std::shared_ptr<const TrafficCut> cut)
        : _timeoutMs(peerTimeoutMs), _traffic(std::move(traffic)), _cut(std::move(cut))
    {
    }
    ~EnetTransport() override { Close(); }

    std::unique_ptr<Transport> Another() const override
    {
        return std::make_unique<EnetTransport>(_timeoutMs, _traffic, _cut);
    }

    bool Connect(const std::string& address) override
    {
        Close();
        std::string hostName;
        int port = 0;
        if (!InitEnet() || !SplitAddress(address, hostName, port)) return false;
        ENetAddress a{};
        if (enet_address_set_host(&a, hostName.c_str()) != 0) return false;
        a.port = static_cast<enet_uint16>(port);
        // The null address makes a host that does not listen, with room for one peer; the zeros
        // set no bandwidth limit.
        _host = enet_host_create(nullptr, 1, kChannels, 0, 0);
        if (!_host) return false;
        enet_socket_set_option(_host->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
        enet_socket_set_option(_host->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
        _peer = enet_host_connect(_host, &a, kChannels, 0);
        if (!_peer) {
            Close();
            return false;
        }
        auto ms = static_cast<enet_uint32>(_timeoutMs);
        // Zero keeps ENet's default retry limit. With minimum and maximum equal, the time without
        // an acknowledgement alone decides when the peer is lost.
        enet_peer_timeout(_peer, 0, ms, ms);
        return true;
    }

    void Send(const std::vector<uint8_t>& bytes, bool reliable) override
    {
        if (!_peer || bytes.empty()) return;
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        // ENet takes over the packet only when the send succeeds.
        if (enet_peer_send(_peer, reliable ? 0 : 1, p) != 0) enet_packet_destroy(p);
    }

    void Service(int timeoutMs, const std::function<void(const Event&)>& onEvent) override
    {
        if (!_host) return;
        Cut(_cut && _cut->Active());
        ENetEvent e;
        int r = enet_host_service(_host, &e, static_cast<enet_uint32>(timeoutMs < 0 ? 0 : timeoutMs));
        while (r > 0 && _host) {
            Event ev;
            switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT:
                _heardAt = enet_time_get();
                ev.type = EventType::Connected;
                onEvent(ev);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                ev.type = EventType::Disconnected;
                ev.data = e.data;
                _peer = nullptr;
                onEvent(ev);
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                _heardAt = enet_time_get();
                ev.type = EventType::Received;
                ev.bytes = e.packet->data;
                ev.size = e.packet->dataLength;
                ev.reliable = e.channelID == 0;
                onEvent(ev);
                enet_packet_destroy(e.packet);
                break;
            default: break;
            }
            // The callback may have closed the connection.
            r = _host ? enet_host_check_events(_host, &e) : 0;
        }
        if (_host && _peer && _peer->state == ENET_PEER_STATE_CONNECTED && SilentFor() >= _timeoutMs) {
            // ENet's own time-out takes up to twice as long once its resends back off: a
            // service that has acknowledged nothing (not even a ping) this long is lost.
            enet_peer_reset(_peer);
            _peer = nullptr;
            Event ev;
            ev.type = EventType::Disconnected;
            onEvent(ev);
        }
        if (_host) {
            enet_host_flush(_host);
            CountTraffic();
        }
    }

    void Disconnect() override { Close(false); }
    void Abandon() override { Close(true); }

private:
    // While cut, ENet runs on as usual (it pings, resends, times out) but on a socket that
    // nothing reaches and that sends nothing (an IPv6-only socket refuses ENet's IPv4 addresses);
    // back on the real socket, what arrived meanwhile is thrown away unread.
    void Cut(bool cut)
    {
        if (cut == (_realSocket != ENET_SOCKET_NULL)) return;
        if (cut) {
            ENetSocket dead = ::socket(AF_INET6, SOCK_DGRAM | SOCK_NONBLOCK, 0);
            if (dead < 0) return;
            const int only = 1;  // or it would send to IPv4 addresses after all
            ::setsockopt(dead, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
            _realSocket = _host->socket;
            _host->socket = dead;
            return;
        }
        enet_socket_destroy(_host->socket);
        _host->socket = _realSocket;
        _realSocket = ENET_SOCKET_NULL;
        uint8_t scratch[2048];
        ENetBuffer buffer{scratch, sizeof scratch};
        ENetAddress from{};
        while (enet_socket_receive(_host->socket, &from, &buffer, 1) > 0) {
        }
    }

    // Milliseconds since the service last acknowledged anything.
    int64_t SilentFor() const
    {
        const enet_uint32 now = enet_time_get(), last = std::max(_peer->lastReceiveTime, _heardAt);
        return now >= last ? static_cast<int64_t>(now - last) : 0;
    }

    // ENet sums the host's datagram bytes; move them to the shared counters.
    void CountTraffic()
    {
        if (!_traffic) return;
        _traffic->sent += _host->totalSentData;
        _traffic->received += _host->totalReceivedData;
        // Zeroed after the move, so each byte is added to the shared counters once.
        _host->totalSentData = 0;
        _host->totalReceivedData = 0;
    }

    void Close(bool silently = false)
    {
        if (_peer && (silently || (_cut && _cut->Active()))) {
            enet_peer_reset(_peer);  // nothing leaves while cut, not even the goodbye
            _peer = nullptr;
        }
        if (_peer) {
            enet_host_flush(_host);
            enet_peer_disconnect_now(_peer, common::kGoodbye);
            _peer = nullptr;
        }
        if (_host) {
            Cut(false);
            CountTraffic();
            enet_host_destroy(_host);
            _host = nullptr;
        }
    }

    int _timeoutMs;
    std::shared_ptr<NetTraffic> _traffic;
    std::shared_ptr<const TrafficCut> _cut;
    ENetHost* _host = nullptr;
    ENetPeer* _peer = nullptr;
    ENetSocket _realSocket = ENET_SOCKET_NULL;  // while cut
    enet_uint32 _heardAt = 0;                    // ENet's clock: the connect, or the last packet
};

}  // namespace

std::unique_ptr<Transport> Transport::CreateEnet(int peerTimeoutMs, std::shared_ptr<NetTraffic> traffic,
                                                 std::shared_ptr<const TrafficCut> cut)
{
    return std::make_unique<EnetTransport>(peerTimeoutMs, std::move(traffic), std::move(cut));
}

namespace {
int64_t SteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

void TrafficCut::For(double seconds) { _untilNs = SteadyNs() + static_cast<int64_t>(seconds * 1e9); }

bool TrafficCut::Active() const { return SteadyNs() < _untilNs.load(); }

bool SplitAddress(const std::string& address, std::string& host, int& port)
{
    auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= address.size() || address.size() > 256) return false;
    host = address.substr(0, colon);
    port = 0;
    for (size_t i = colon + 1; i < address.size(); ++i) {
        if (address[i] < '0' || address[i] > '9') return false;
        port = port * 10 + (address[i] - '0');
        // Tested after each digit, so port cannot overflow however many digits follow. On failure,
        // host and port may already have been overwritten.
        if (port > 65535) return false;
    }
    return port > 0;
}

}  // namespace engine::net
