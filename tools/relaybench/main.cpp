// pomtaro-bench relay --rooms R --seconds S [--threads T]
// R rooms of 16 simulated members over real ENet on loopback: each member sends its
// transform to the others 8 times a second and a shot to all every 2 seconds. The same
// traffic runs first through a bare ENet fan-out loop (the floor), then through the room
// service; for each it prints delivered calls/s, send-to-delivery delay and server CPU.
#include <enet/enet.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/Log.h"
#include "common/Settings.h"
#include "common/Ticket.h"
#include "engine/net/NetTransport.h"
#include "engine/net/RoomClient.h"
#include "server/realtime/EnetServerHost.h"
#include "server/realtime/RoomService.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMembers = 16;
constexpr double kTransformInterval = 1.0 / 8.0;
constexpr double kShotInterval = 2.0;
constexpr double kWarmup = 1.0;
const std::string kVersion = "bench";

int64_t NowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }
double NowS() { return NowNs() * 1e-9; }

double ThreadCpu(pthread_t t)
{
    clockid_t id;
    if (pthread_getcpuclockid(t, &id) != 0) return 0;
    timespec ts{};
    clock_gettime(id, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Delays in 10 µs bins up to 1 s, the rest in the last bin.
struct Histogram {
    std::vector<uint64_t> bins = std::vector<uint64_t>(100001, 0);
    uint64_t count = 0;
    void Add(int64_t ns)
    {
        size_t b = static_cast<size_t>(std::max<int64_t>(0, ns) / 10000);
        ++bins[std::min(b, bins.size() - 1)];
        ++count;
    }
    void Merge(const Histogram& o)
    {
        for (size_t i = 0; i < bins.size(); ++i) bins[i] += o.bins[i];
        count += o.count;
    }
    double Percentile(double p) const
    {
        uint64_t want = static_cast<uint64_t>(p * count), seen = 0;
        for (size_t i = 0; i < bins.size(); ++i)
            if ((seen += bins[i]) > want) return (i + 0.5) * 0.01;  // ms
        return bins.size() * 0.01;
    }
};

// The shared run clock: members send from `start`, deliveries count inside [from, to).
struct Window {
    std::atomic<bool> go{false}, stop{false};
    std::atomic<int> ready{0};
    double from = 0, to = 0;
};

struct Result {
    double deliveredPerSecond = 0, p50 = 0, p99 = 0, serverCpu = 0;
    uint64_t relayed = 0, deliveries = 0, sent = 0, received = 0;
};

// ---- the floor: a bare ENet fan-out loop ----

class FloorServer {
public:
    ~FloorServer()
    {
        if (_host) enet_host_destroy(_host);
    }
    int Open(int peers)
    {
        ENetAddress a{};
        a.host = ENET_HOST_ANY;
        a.port = 0;
        _host = enet_host_create(&a, static_cast<size_t>(peers), 2, 0, 0);
        enet_socket_set_option(_host->socket, ENET_SOCKOPT_RCVBUF, server::kSocketBufferBytes);
        enet_socket_set_option(_host->socket, ENET_SOCKOPT_SNDBUF, server::kSocketBufferBytes);
        ENetAddress bound{};
        enet_socket_get_address(_host->socket, &bound);
        return bound.port;
    }
    void Run()
    {
        ENetEvent e;
        while (!stop) {
            int r = enet_host_service(_host, &e, 5);
            while (r > 0) {
                if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                    const uint8_t* d = e.packet->data;
                    if (d[0] == 0 && e.packet->dataLength >= 3) {
                        int room = d[1] | (d[2] << 8);
                        _rooms[room].push_back(e.peer);
                        e.peer->data = reinterpret_cast<void*>(static_cast<intptr_t>(room + 1));
                    } else if (e.peer->data) {
                        ++relayed;
                        for (ENetPeer* p : _rooms[static_cast<int>(reinterpret_cast<intptr_t>(e.peer->data)) - 1])
                            if (p != e.peer) enet_peer_send(p, 0, e.packet);
                    }
                    if (e.packet->referenceCount == 0) enet_packet_destroy(e.packet);
                }
                r = enet_host_check_events(_host, &e);
            }
            enet_host_flush(_host);
        }
    }
    uint64_t Sent() const { return _host ? _host->totalSentPackets : 0; }
    uint64_t Received() const { return _host ? _host->totalReceivedPackets : 0; }
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> relayed{0};

private:
    ENetHost* _host = nullptr;
    std::map<int, std::vector<ENetPeer*>> _rooms;
};

// ---- simulated members ----

struct Member {
    int room = 0, slot = 0;
    int16_t number = 0;
    double nextTransform = 0, nextShot = 0;
    bool joined = false, asked = false;
    std::unique_ptr<engine::net::RoomClient> client;          // the room service
    std::unique_ptr<engine::net::NetTransport> raw;           // the floor
    bool rawConnected = false;
};

struct ThreadStats {
    Histogram delays;
    uint64_t delivered = 0;
};

void Deliver(ThreadStats& s, const Window& w, int64_t sentNs)
{
    int64_t now = NowNs();
    double t = now * 1e-9;
    if (t < w.from || t >= w.to) return;
    ++s.delivered;
    s.delays.Add(now - sentNs);
}

// Floor packets: kind 1, the send time, padding to the size of a relayed transform call.
std::vector<uint8_t> FloorPacket(int64_t ns, size_t size)
{
    std::vector<uint8_t> b(size, 0);
    b[0] = 1;
    std::memcpy(&b[1], &ns, 8);
    return b;
}

void RunMembers(std::vector<Member>& members, bool floor, const std::string& address, Window& w,
                std::vector<std::atomic<bool>>& roomReady, ThreadStats& stats, size_t floorSize)
{
    std::mt19937 rng(static_cast<unsigned>(members.empty() ? 1 : members[0].room * 977 + members[0].slot));
    const std::string secret = common::Settings().Get("ticket_secret");
    int64_t expires = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count() + 3600;
    for (auto& m : members) {
        std::string login = "b" + std::to_string(m.room) + "x" + std::to_string(m.slot);
        if (floor) {
            m.raw = engine::net::NetTransport::CreateEnet(30000);
            m.raw->Connect(address);
        } else {
            m.client = std::make_unique<engine::net::RoomClient>(engine::net::NetTransport::CreateEnet(30000));
            m.client->SetCallReceiver([&stats, &w](const common::RemoteCall& c, const common::ValueList& a) {
                size_t at = std::strcmp(c.name, "RPCShoot") == 0 ? 3 : 1;
                if (auto* ts = std::get_if<int64_t>(&a[at])) Deliver(stats, w, *ts);
            });
            m.client->Connect(address, "pomtaro-room", kVersion, common::SignTicket({login, false, expires}, secret));
        }
    }
    // Join.
    size_t joined = 0;
    while (joined < members.size()) {
        for (auto& m : members) {
            if (m.joined) continue;
            if (floor) {
                m.raw->Service(0, [&](const engine::net::NetTransport::Event& e) {
                    if (e.type == engine::net::NetTransport::EventType::Connected) m.rawConnected = true;
                });
                if (m.rawConnected) {
                    m.raw->Send({0, static_cast<uint8_t>(m.room), static_cast<uint8_t>(m.room >> 8)});
                    m.joined = true;
                }
            } else {
                m.client->Service(0);
                auto& c = *m.client;
                if (c.InRoom()) {
                    m.joined = true;
                    m.number = c.LocalNumber();
                    if (m.slot == 0) roomReady[m.room] = true;
                } else if (c.InLobby() && !m.asked && c.GetState() == engine::net::RoomClient::State::Connected) {
                    if (m.slot == 0) m.asked = c.CreateRoom("bench-" + std::to_string(m.room), kMembers, {}, {}, "");
                    else if (roomReady[m.room]) m.asked = c.JoinRoom("bench-" + std::to_string(m.room), "");
                }
            }
            if (m.joined) ++joined;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    w.ready++;
    while (!w.go) {
        for (auto& m : members) {
            if (floor) m.raw->Service(0, [](const engine::net::NetTransport::Event&) {});
            else m.client->Service(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::uniform_real_distribution<double> phase(0, 1);
    double t0 = NowS();
    for (auto& m : members) {
        m.nextTransform = t0 + phase(rng) * kTransformInterval;
        m.nextShot = t0 + phase(rng) * kShotInterval;
    }
    auto onRaw = [&](const engine::net::NetTransport::Event& e) {
        if (e.type == engine::net::NetTransport::EventType::Received && e.size >= 9 && e.bytes[0] == 1) {
            int64_t ns;
            std::memcpy(&ns, e.bytes + 1, 8);
            Deliver(stats, w, ns);
        }
    };
    while (!w.stop) {
        double now = NowS();
        for (auto& m : members) {
            if (now >= m.nextTransform) {
                m.nextTransform += kTransformInterval;
                if (floor) m.raw->Send(FloorPacket(NowNs(), floorSize), false);
                else m.client->Call("RPCUpdateTransform", common::CallTarget::Others, {m.number, int64_t(NowNs())});
            }
            if (now >= m.nextShot) {
                m.nextShot += kShotInterval;
                if (floor) m.raw->Send(FloorPacket(NowNs(), floorSize + 10));
                else
                    m.client->Call("RPCShoot", common::CallTarget::All,
                                   {m.number, int16_t(1), int16_t(0), int64_t(NowNs()), int64_t(0), int16_t(10)});
            }
            if (floor) m.raw->Service(0, onRaw);
            else m.client->Service(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    for (auto& m : members) {
        if (floor) m.raw->Disconnect();
        else m.client->Disconnect();
    }
}

Result Run(bool floor, int rooms, double seconds, int threads)
{
    int peers = rooms * kMembers;
    std::unique_ptr<FloorServer> floorServer;
    std::unique_ptr<server::RoomService> roomService;
    int port = 0;
    std::thread serverThread;
    if (floor) {
        floorServer = std::make_unique<FloorServer>();
        port = floorServer->Open(std::min(4095, peers + 64));
        serverThread = std::thread([&] {
            pthread_setname_np(pthread_self(), "floor-server");
            floorServer->Run();
        });
    } else {
        common::Settings s;
        s.Set("max_ccu", std::to_string(std::min(4000, peers + 16)));
        s.Set("peer_timeout", "30");
        roomService = std::make_unique<server::RoomService>(s);
        port = roomService->Start(0);
        serverThread = std::thread([&] {
            pthread_setname_np(pthread_self(), "room-server");
            roomService->Run();
        });
    }
    std::string address = "127.0.0.1:" + std::to_string(port);
    // The size of one relayed transform call, so both paths carry the same bytes.
    size_t floorSize = common::room::Encode(common::room::CallDelivered{1, 0, common::CallTarget::Others, {int16_t(1), int64_t(1)}}).size();

    Window w;
    std::vector<std::atomic<bool>> roomReady(static_cast<size_t>(rooms));
    std::vector<std::vector<Member>> groups(static_cast<size_t>(threads));
    for (int r = 0; r < rooms; ++r)
        for (int s = 0; s < kMembers; ++s) {
            Member m;
            m.room = r;
            m.slot = s;
            groups[static_cast<size_t>((r * kMembers + s) % threads)].push_back(std::move(m));
        }
    std::vector<ThreadStats> stats(static_cast<size_t>(threads));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] { RunMembers(groups[t], floor, address, w, roomReady, stats[t], floorSize); });
    while (w.ready < threads) std::this_thread::sleep_for(std::chrono::milliseconds(10));

    double start = NowS();
    w.from = start + kWarmup;
    w.to = w.from + seconds;
    w.go = true;
    std::this_thread::sleep_until(Clock::now() + std::chrono::duration<double>(kWarmup));
    double cpu0 = ThreadCpu(serverThread.native_handle());
    uint64_t relayed0 = floor ? floorServer->relayed.load() : roomService->GetStats().relayed;
    uint64_t sent0 = floor ? floorServer->Sent() : roomService->GetStats().datagramsSent;
    uint64_t received0 = floor ? floorServer->Received() : roomService->GetStats().datagramsReceived;
    std::this_thread::sleep_until(Clock::now() + std::chrono::duration<double>(seconds));
    double cpu1 = ThreadCpu(serverThread.native_handle());
    uint64_t relayed1 = floor ? floorServer->relayed.load() : roomService->GetStats().relayed;
    uint64_t sent1 = floor ? floorServer->Sent() : roomService->GetStats().datagramsSent;
    uint64_t received1 = floor ? floorServer->Received() : roomService->GetStats().datagramsReceived;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the last deliveries land
    w.stop = true;
    for (auto& t : workers) t.join();
    if (floor) floorServer->stop = true;
    else roomService->Stop();
    serverThread.join();

    Result res;
    Histogram all;
    for (auto& s : stats) {
        all.Merge(s.delays);
        res.deliveries += s.delivered;
    }
    res.deliveredPerSecond = res.deliveries / seconds;
    res.p50 = all.Percentile(0.50);
    res.p99 = all.Percentile(0.99);
    res.serverCpu = cpu1 - cpu0;
    res.relayed = relayed1 - relayed0;
    res.sent = sent1 - sent0;
    res.received = received1 - received0;
    return res;
}

void Print(const char* name, const Result& r, double seconds)
{
    double perMillion = r.relayed ? r.serverCpu / (r.relayed / 1e6) : 0;
    std::printf("%-12s delivered %10.0f calls/s  p50 %7.2f ms  p99 %7.2f ms  server CPU %5.2f s (%3.0f%% of a core)  "
                "%6.2f s per million relayed calls (%llu relayed)\n",
                name, r.deliveredPerSecond, r.p50, r.p99, r.serverCpu, 100 * r.serverCpu / seconds, perMillion,
                static_cast<unsigned long long>(r.relayed));
    std::printf("%-12s server datagrams per relayed call: %.2f out, %.2f in\n", "", r.relayed ? double(r.sent) / r.relayed : 0,
                r.relayed ? double(r.received) / r.relayed : 0);
}

int Usage()
{
    std::fprintf(stderr, "usage: pomtaro-bench relay --rooms R --seconds S [--threads T]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "relay") != 0) return Usage();
    int rooms = 10, threads = std::max(2u, std::min(8u, std::thread::hardware_concurrency() / 2));
    double seconds = 5;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return Usage();
        if (a == "--rooms") rooms = std::atoi(argv[++i]);
        else if (a == "--seconds") seconds = std::atof(argv[++i]);
        else if (a == "--threads") threads = std::atoi(argv[++i]);
        else return Usage();
    }
    if (rooms < 1 || rooms * kMembers > 4000 || seconds <= 0 || threads < 1) {
        std::fprintf(stderr, "rooms must be 1..250, seconds > 0, threads >= 1\n");
        return 2;
    }
    common::Log::SetQuiet(true);
    if (enet_initialize() != 0) return 1;
    std::printf("relay: %d rooms x %d members, %.0f s, %d client threads; transform 8/s to others, shot every 2 s to all\n",
                rooms, kMembers, seconds, threads);
    Result f = Run(true, rooms, seconds, threads);
    Print("enet floor", f, seconds);
    Result r = Run(false, rooms, seconds, threads);
    Print("room service", r, seconds);
    double perF = f.relayed ? f.serverCpu / f.relayed : 0, perR = r.relayed ? r.serverCpu / r.relayed : 0;
    std::printf("room service / floor: CPU per call %.2fx, p99 %.2fx\n", perF > 0 ? perR / perF : 0,
                f.p99 > 0 ? r.p99 / f.p99 : 0);
    return 0;
}
