// pomtaro-bench relay --rooms R --seconds S [--threads T] [--join-timeout S] [--server-cpu N]
//                     [--workers N] [--record DIR] [--config FILE] [--connect HOST:PORT [--server-pid PID]]
// R rooms of 16 simulated members over real ENet on loopback: each member sends its
// transform to the others 8 times a second and a shot to all every 2 seconds. The same
// traffic runs first through a bare ENet fan-out loop (the floor), then through the room
// service; for each it prints how long the members took to join, delivered calls/s,
// send-to-delivery delay and server CPU. Joining that takes longer than --join-timeout
// fails the run with what was reached. --server-cpu gives the server's thread one CPU of its
// own and the members the other CPUs the process may use, so that thousands of simulated
// members cannot starve the loop that is measured.
// Settings (delivery_batch_ms, ticket_secret, ...) come from --config and POMTARO_*; the
// room service run here links to no web API unless link_url is set. --connect loads a
// separate `pomtaro-server room` instead (no floor then), whose CPU and memory
// --server-pid reads. --record DIR has the room service run here record its battles into
// DIR, and prints what they took per player-hour; without it the service records nothing.
// --workers N runs the room service a second time as N room nodes of one process
// (room_workers), each loop on a thread of its own: the members all enter the first node's
// lobby, and rooms are placed on the least-loaded node as the fleet places them.
#include <enet/enet.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/CommandLine.h"
#include "common/Log.h"
#include "common/Settings.h"
#include "common/Ticket.h"
#include "common/recording/BattleReader.h"
#include "engine/net/RoomClient.h"
#include "engine/net/Transport.h"
#include "server/realtime/EnetServerHost.h"
#include "server/realtime/RoomService.h"
#include "server/realtime/RoomWorkers.h"
#include "tools/pomtaro-flood/ProcessUsage.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMembers = 16;
constexpr double kTransformInterval = 1.0 / 8.0;
constexpr double kShotInterval = 2.0;
constexpr double kWarmup = 1.0;
const std::string kVersion = "bench";

// What the members load, and with what settings.
struct Target {
    common::Settings settings;
    std::string connect;  // HOST:PORT of a separate room service; empty: one run here
    int serverPid = 0;    // that service's process, for its CPU and memory
    std::string recordDir;  // where the service run here records; empty: it records nothing
};
Target t_target;
// Creates and joins one member thread has under way at once: a member that moves to its
// room's node holds two sockets meanwhile, and all of them must fit the descriptor limit.
int t_joinsUnderWay = 1 << 30;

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

// Where the server's thread and the members' threads run; -1: wherever the kernel likes.
struct Pinning {
    int serverCpu = -1;
    cpu_set_t members{};

    // The server on serverCpu, the members on the other CPUs of the process.
    static std::optional<Pinning> For(int serverCpu)
    {
        Pinning p;
        p.serverCpu = serverCpu;
        if (serverCpu < 0) return p;
        cpu_set_t all;
        CPU_ZERO(&all);
        if (sched_getaffinity(0, sizeof all, &all) != 0 || serverCpu >= CPU_SETSIZE || !CPU_ISSET(serverCpu, &all) ||
            CPU_COUNT(&all) < 2)
            return std::nullopt;
        p.members = all;
        CPU_CLR(serverCpu, &p.members);
        return p;
    }
    void Server(std::thread& t) const
    {
        if (serverCpu < 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(serverCpu, &one);
        pthread_setaffinity_np(t.native_handle(), sizeof one, &one);
    }
    void Member(std::thread& t) const
    {
        if (serverCpu >= 0) pthread_setaffinity_np(t.native_handle(), sizeof members, &members);
    }
};

// The shared run clock: members send from `start`, deliveries count inside [from, to).
struct Window {
    std::atomic<bool> go{false}, stop{false}, failed{false};
    std::atomic<int> ready{0};
    std::atomic<int> joined{0}, inLobby{0};  // members, counted by the join loops
    std::mutex mutex;
    std::map<std::string, int> refusals;  // of the members that did not join, by reason
    double joinDeadline = 0;
    double from = 0, to = 0;
};

struct Result {
    bool joined = false;
    std::vector<double> nodeCpu;  // each room node's share of serverCpu, with several
    double joinSeconds = 0, joinCpu = 0;
    double deliveredPerSecond = 0, p50 = 0, p99 = 0, serverCpu = 0;
    uint64_t relayed = 0, deliveries = 0, sent = 0, received = 0;
};

// ---- the floor: a bare ENet fan-out loop ----

// One ENet host holds 4095 peers; more rooms get more hosts, each on a port of its own, and
// a room's members all use the same one (room r: host r % hosts).
class FloorServer {
public:
    ~FloorServer()
    {
        for (ENetHost* h : _hosts) enet_host_destroy(h);
    }
    std::vector<int> Open(int rooms)
    {
        constexpr int kRoomsPerHost = 4095 / kMembers;
        const int hosts = (rooms + kRoomsPerHost - 1) / kRoomsPerHost;
        const int roomsEach = (rooms + hosts - 1) / hosts;
        std::vector<int> ports;
        for (int i = 0; i < hosts; ++i) {
            ENetAddress a{};
            a.host = ENET_HOST_ANY;
            a.port = 0;
            ENetHost* h = enet_host_create(&a, static_cast<size_t>(roomsEach * kMembers), 2, 0, 0);
            enet_socket_set_option(h->socket, ENET_SOCKOPT_RCVBUF, server::kSocketBufferBytes);
            enet_socket_set_option(h->socket, ENET_SOCKOPT_SNDBUF, server::kSocketBufferBytes);
            ENetAddress bound{};
            enet_socket_get_address(h->socket, &bound);
            ports.push_back(bound.port);
            _hosts.push_back(h);
        }
        return ports;
    }
    void Run()
    {
        ENetEvent e;
        while (!stop)
            for (ENetHost* h : _hosts) Service(h, e);
    }
    uint64_t Sent() const { return Sum(&ENetHost::totalSentPackets); }
    uint64_t Received() const { return Sum(&ENetHost::totalReceivedPackets); }
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> relayed{0};

private:
    uint64_t Sum(enet_uint32 ENetHost::*counter) const
    {
        uint64_t n = 0;
        for (ENetHost* h : _hosts) n += h->*counter;
        return n;
    }
    void Service(ENetHost* host, ENetEvent& e)
    {
        {
            int r = enet_host_service(host, &e, _hosts.size() > 1 ? 1 : 5);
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
                r = enet_host_check_events(host, &e);
            }
            enet_host_flush(host);
        }
    }

    std::vector<ENetHost*> _hosts;
    std::map<int, std::vector<ENetPeer*>> _rooms;
};

// ---- simulated members ----

// Why a member did not get into its room, for the report of a failed join.
struct Refusals : engine::net::RoomListener {
    std::optional<engine::net::RoomReason> refused;
    void OnFailedToConnect(engine::net::RoomReason r) override { refused = r; }
    void OnMaxCcuReached() override { refused = engine::net::RoomReason::MaxCcu; }
    void OnCreateRoomFailed(engine::net::RoomReason r) override { refused = r; }
    void OnJoinRoomFailed(engine::net::RoomReason r) override { refused = r; }
};

struct Member {
    int room = 0, slot = 0;
    int16_t number = 0;
    double nextTransform = 0, nextShot = 0;
    bool joined = false, asked = false;
    std::unique_ptr<engine::net::RoomClient> client;          // the room service
    std::unique_ptr<engine::net::Transport> raw;           // the floor
    bool rawConnected = false;
    Refusals refusals;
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

void RunMembers(std::vector<Member>& members, bool floor, const std::vector<std::string>& addresses, Window& w,
                std::vector<std::atomic<bool>>& roomReady, ThreadStats& stats, size_t floorSize)
{
    std::mt19937 rng(static_cast<unsigned>(members.empty() ? 1 : members[0].room * 977 + members[0].slot));
    const std::string secret = t_target.settings.Get(common::setting::ticket_secret);
    const std::string appId = t_target.settings.Get(common::setting::room_app_id);
    int64_t expires = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count() + 3600;
    for (auto& m : members) {
        std::string login = "b" + std::to_string(m.room) + "x" + std::to_string(m.slot);
        const std::string& address = addresses[static_cast<size_t>(m.room) % addresses.size()];
        if (floor) {
            m.raw = engine::net::Transport::CreateEnet(30000);
            m.raw->Connect(address);
        } else {
            m.client = std::make_unique<engine::net::RoomClient>(engine::net::Transport::CreateEnet(30000));
            m.client->AddListener(&m.refusals);
            m.client->SetCallReceiver([&stats, &w](const common::RemoteCall& c, const common::ValueList& a) {
                size_t at = std::strcmp(c.name, "RPCShoot") == 0 ? 3 : 1;
                if (auto* ts = std::get_if<int64_t>(&a[at])) Deliver(stats, w, *ts);
            });
            m.client->Connect(address, appId, kVersion, common::SignTicket({login, false, expires}, secret));
        }
    }
    // Join.
    size_t joined = 0;
    int underWay = 0;
    while (joined < members.size()) {
        if (NowS() > w.joinDeadline || w.failed) {
            w.failed = true;
            std::lock_guard<std::mutex> lock(w.mutex);
            for (auto& m : members) {
                w.joined += m.joined;
                w.inLobby += !m.joined && !floor && m.client->InLobby();
                if (!m.joined && !floor && m.refusals.refused) ++w.refusals[common::room::ReasonName(*m.refusals.refused)];
                if (!m.joined && !floor && !m.refusals.refused) {
                    auto st = m.client->GetState();
                    ++w.refusals[st == engine::net::RoomClient::State::Connecting ? "still connecting"
                                 : st == engine::net::RoomClient::State::Joining  ? "still joining"
                                 : st == engine::net::RoomClient::State::Disconnected ? "disconnected"
                                                                                      : "waiting for its room"];
                }
            }
            return;
        }
        for (auto& m : members) {
            if (m.joined) continue;
            if (floor) {
                m.raw->Service(0, [&](const engine::net::Transport::Event& e) {
                    if (e.type == engine::net::Transport::EventType::Connected) m.rawConnected = true;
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
                    underWay -= m.asked;
                    m.number = c.LocalNumber();
                    if (m.slot == 0) roomReady[m.room] = true;
                } else if (c.InLobby() && !m.asked && c.GetState() == engine::net::RoomClient::State::Connected &&
                           underWay < t_joinsUnderWay) {
                    if (m.slot == 0) m.asked = c.CreateRoom("bench-" + std::to_string(m.room), kMembers, {}, {}, "");
                    else if (roomReady[m.room]) m.asked = c.JoinRoom("bench-" + std::to_string(m.room), "");
                    underWay += m.asked;
                }
            }
            if (m.joined) ++joined;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    w.joined += static_cast<int>(members.size());
    w.ready++;
    while (!w.go) {
        for (auto& m : members) {
            if (floor) m.raw->Service(0, [](const engine::net::Transport::Event&) {});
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
    auto onRaw = [&](const engine::net::Transport::Event& e) {
        if (e.type == engine::net::Transport::EventType::Received && e.size >= 9 && e.bytes[0] == 1) {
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

Result Run(bool floor, int rooms, double seconds, int threads, double joinTimeout, const Pinning& pinning,
           int nodes = 1)
{
    int peers = rooms * kMembers;
    std::unique_ptr<FloorServer> floorServer;
    std::unique_ptr<server::RoomWorkers> roomService;
    std::vector<int> ports;
    std::thread serverThread;
    std::vector<std::thread> moreServerThreads;  // the other room nodes' loops
    if (floor) {
        floorServer = std::make_unique<FloorServer>();
        ports = floorServer->Open(rooms);
        serverThread = std::thread([&] {
            pthread_setname_np(pthread_self(), "floor-server");
            floorServer->Run();
        });
    } else if (!t_target.connect.empty()) {
        ports.clear();  // the members go to the address given
    } else {
        common::Settings s = t_target.settings;
        s.Set(common::setting::max_ccu, std::to_string(peers + 16));
        s.Set(common::setting::peer_timeout, "30");
        s.Set(common::setting::hello_timeout, "30");
        s.Set(common::setting::max_peers_per_address, "0");  // every member comes from loopback
        s.Set(common::setting::record_battles, t_target.recordDir.empty() ? "0" : "1");
        s.Set(common::setting::record_dir, t_target.recordDir);
        s.Set(common::setting::room_workers, std::to_string(nodes));
        roomService = std::make_unique<server::RoomWorkers>(s);
        ports.push_back(roomService->Start(0));
        serverThread = std::thread([&] {
            pthread_setname_np(pthread_self(), "room-server");
            roomService->Node(0).Run();
        });
        for (size_t i = 1; i < roomService->Count(); ++i)
            moreServerThreads.emplace_back([&, i] {
                pthread_setname_np(pthread_self(), "room-node");
                roomService->Node(i).Run();
            });
    }
    const bool apart = !floor && !t_target.connect.empty();
    if (!apart) pinning.Server(serverThread);
    std::vector<std::string> addresses;
    for (int port : ports) addresses.push_back("127.0.0.1:" + std::to_string(port));
    if (apart) addresses.push_back(t_target.connect);
    // The service's CPU: its loop's thread here, or the whole separate process.
    auto serverCpuNow = [&] {
        if (apart) return t_target.serverPid > 0 ? flood::CpuSeconds(t_target.serverPid) : 0.0;
        double cpu = ThreadCpu(serverThread.native_handle());
        for (auto& t : moreServerThreads) cpu += ThreadCpu(t.native_handle());
        return cpu;
    };
    auto stop = [&] {
        if (floor) floorServer->stop = true;
        else if (roomService) roomService->Stop();
        if (serverThread.joinable()) serverThread.join();
        for (auto& t : moreServerThreads) t.join();
    };
    // The size of one relayed transform call, so both paths carry the same bytes.
    size_t floorSize = common::room::Encode(common::room::CallsDelivered{{common::room::Stamped(
                                                1, {0, common::CallTarget::Others, 0, {int16_t(1), int64_t(1)}})}})
                           .size();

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
    Result res;
    const double joinStart = NowS();
    const double joinCpu0 = serverCpuNow();
    w.joinDeadline = joinStart + joinTimeout;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] { RunMembers(groups[t], floor, addresses, w, roomReady, stats[t], floorSize); });
        pinning.Member(workers.back());
    }
    while (w.ready < threads && !w.failed) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res.joinSeconds = NowS() - joinStart;
    res.joinCpu = serverCpuNow() - joinCpu0;
    if (w.failed) {
        w.stop = true;
        w.go = true;
        for (auto& t : workers) t.join();
        std::string why;
        for (const auto& [reason, n] : w.refusals) why += ", " + std::to_string(n) + " refused: " + reason;
        std::printf("%-12s join FAILED: %d of %d members in a room, %d more in the lobby%s, after %.0f s (server CPU %.2f s)\n",
                    floor ? "enet floor" : "room service", w.joined.load(), peers, w.inLobby.load(), why.c_str(),
                    joinTimeout, res.joinCpu);
        stop();
        return res;
    }
    res.joined = true;

    double start = NowS();
    w.from = start + kWarmup;
    w.to = w.from + seconds;
    w.go = true;
    std::this_thread::sleep_until(Clock::now() + std::chrono::duration<double>(kWarmup));
    // A separate service's counters are not ours to read: only what the members saw.
    struct Counters {
        uint64_t relayed = 0, sent = 0, received = 0;
    };
    auto counters = [&]() -> Counters {
        if (floor) return {floorServer->relayed.load(), floorServer->Sent(), floorServer->Received()};
        Counters sum;
        for (size_t i = 0; roomService && i < roomService->Count(); ++i) {
            const auto st = roomService->Node(i).GetStats();
            sum.relayed += st.relayed;
            sum.sent += st.datagramsSent;
            sum.received += st.datagramsReceived;
        }
        return sum;
    };
    // Each node's loop apart, so that a load that lands on one node shows.
    auto nodeCpuNow = [&] {
        std::vector<double> cpu;
        if (moreServerThreads.empty()) return cpu;
        cpu.push_back(ThreadCpu(serverThread.native_handle()));
        for (auto& t : moreServerThreads) cpu.push_back(ThreadCpu(t.native_handle()));
        return cpu;
    };
    const std::vector<double> nodeCpu0 = nodeCpuNow();
    double cpu0 = serverCpuNow();
    const Counters before = counters();
    std::this_thread::sleep_until(Clock::now() + std::chrono::duration<double>(seconds));
    double cpu1 = serverCpuNow();
    const Counters after = counters();
    res.nodeCpu = nodeCpuNow();
    for (size_t i = 0; i < res.nodeCpu.size(); ++i) res.nodeCpu[i] -= nodeCpu0[i];
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the last deliveries land
    w.stop = true;
    for (auto& t : workers) t.join();
    stop();

    Histogram all;
    for (auto& s : stats) {
        all.Merge(s.delays);
        res.deliveries += s.delivered;
    }
    res.deliveredPerSecond = res.deliveries / seconds;
    res.p50 = all.Percentile(0.50);
    res.p99 = all.Percentile(0.99);
    res.serverCpu = cpu1 - cpu0;
    res.relayed = after.relayed - before.relayed;
    res.sent = after.sent - before.sent;
    res.received = after.received - before.received;
    return res;
}

void Print(const char* name, const Result& r, double seconds)
{
    if (!r.joined) return;
    std::printf("%-12s joined in %.2f s (server CPU %.2f s)\n", name, r.joinSeconds, r.joinCpu);
    double perMillion = r.relayed ? r.serverCpu / (r.relayed / 1e6) : 0;
    std::printf("%-12s delivered %10.0f calls/s  p50 %7.2f ms  p99 %7.2f ms  server CPU %5.2f s (%3.0f%% of a core)  "
                "%6.2f s per million relayed calls (%llu relayed)\n",
                name, r.deliveredPerSecond, r.p50, r.p99, r.serverCpu, 100 * r.serverCpu / seconds, perMillion,
                static_cast<unsigned long long>(r.relayed));
    std::printf("%-12s server datagrams per relayed call: %.2f out, %.2f in\n", "", r.relayed ? double(r.sent) / r.relayed : 0,
                r.relayed ? double(r.received) / r.relayed : 0);
    if (r.nodeCpu.empty()) return;
    std::printf("%-12s server CPU by node:", "");
    for (double cpu : r.nodeCpu) std::printf(" %.0f%%", 100 * cpu / seconds);
    std::printf(" of a core\n");
}

// What the recordings in a folder take, against the time the members spent in their rooms.
void PrintRecordings(const std::string& dir)
{
    namespace rec = common::recording;
    uint64_t bytes = 0, files = 0;
    double memberSeconds = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().extension() != ".pbr") continue;
        ++files;
        bytes += entry.file_size(ec);
        std::string error;
        auto reader = rec::BattleReader::Open(entry.path().string(), error);
        if (!reader) {
            std::fprintf(stderr, "relay: %s\n", error.c_str());
            continue;
        }
        std::map<int16_t, uint32_t> since;  // members in, from when
        uint32_t last = 0;
        while (auto e = reader->Next()) {
            last = e->timeMs;
            if (auto* in = std::get_if<common::room::PlayerEntered>(&e->record)) since[in->member.number] = e->timeMs;
            if (auto* out = std::get_if<rec::MemberLeft>(&e->record); out && since.count(out->number)) {
                memberSeconds += (e->timeMs - since[out->number]) / 1000.0;
                since.erase(out->number);
            }
        }
        for (const auto& [number, from] : since) memberSeconds += (last - from) / 1000.0;
    }
    const double playerHours = memberSeconds / 3600;
    std::printf("%-12s recorded %llu battles, %.1f KiB for %.3f player-hours: %.0f KiB per player-hour\n", "",
                static_cast<unsigned long long>(files), bytes / 1024.0, playerHours,
                playerHours > 0 ? bytes / 1024.0 / playerHours : 0);
}

// Every member holds a socket of its own; one that moves to its room's node holds two for a
// moment. What the limit leaves past the members bounds the joins under way (threads share it).
bool EnoughDescriptors(int members, int threads)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
    const auto spare = static_cast<long long>(limit.rlim_cur) - members - 256;
    if (spare >= threads) {
        t_joinsUnderWay = static_cast<int>(std::min<long long>(spare / threads, 1 << 30));
        return true;
    }
    std::fprintf(stderr, "relay: %d members need %d open files; the limit is %llu (ulimit -n)\n", members, members + 256,
                 static_cast<unsigned long long>(limit.rlim_cur));
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    int rooms = 10, threads = std::max(2u, std::min(8u, std::thread::hardware_concurrency() / 2));
    double seconds = 5, joinTimeout = 60;
    int serverCpu = -1, workers = 1;
    auto integer = [](int& to) { return [&to](const std::string& v) { to = std::atoi(v.c_str()); }; };
    auto number = [](double& to) { return [&to](const std::string& v) { to = std::atof(v.c_str()); }; };
    std::string configFile;
    common::CommandLine line("usage: pomtaro-bench relay --rooms R --seconds S [--threads T] [--join-timeout S] [--server-cpu N]\n"
                             "                           [--workers N] [--record DIR] [--config FILE] [--connect HOST:PORT [--server-pid PID]]");
    line.Option("--rooms", "R", "rooms of " + std::to_string(kMembers) + " members [10]", integer(rooms))
        .Option("--seconds", "S", "how long each side is measured [5]", number(seconds))
        .Option("--threads", "T", "client threads that drive the members", integer(threads))
        .Option("--join-timeout", "S", "seconds every member has to join [60]", number(joinTimeout))
        .Option("--server-cpu", "N", "run the server's thread alone on CPU N, the members on the others", integer(serverCpu))
        .Option("--workers", "N", "also run the room service as N room nodes of one process, and compare", integer(workers))
        .Option("--record", "DIR", "the room service run here records its battles into DIR (an empty folder) and the run prints their size",
                t_target.recordDir)
        .ConfigFile(configFile)
        .Option("--connect", "HOST:PORT", "load a room service already running there instead of one of its own",
                t_target.connect)
        .Option("--server-pid", "PID", "with --connect: that service's process, to read its CPU and memory",
                integer(t_target.serverPid))
        .ListSettings();
    try {
        if (argc < 2 || std::strcmp(argv[1], "relay") != 0) throw std::invalid_argument("the benchmark is relay");
        line.Parse(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "pomtaro-bench: %s\n%s", e.what(), line.Usage().c_str());
        return 2;
    }
    if (line.HelpAsked()) {
        std::printf("%s", line.Usage().c_str());
        return 0;
    }
    const int maxRooms = (server::kMaxUsers - 16) / kMembers;
    if (rooms < 1 || rooms > maxRooms || seconds <= 0 || threads < 1 || joinTimeout <= 0 || workers < 1 || workers > 64) {
        std::fprintf(stderr, "rooms must be 1..%d, seconds > 0, threads >= 1, join-timeout > 0, workers 1..64\n", maxRooms);
        return 2;
    }
    const auto pinning = Pinning::For(serverCpu);
    if (!pinning) {
        std::fprintf(stderr, "relay: --server-cpu %d is not one of the CPUs this process may use, or no CPU is left for the members\n",
                     serverCpu);
        return 2;
    }
    if (!EnoughDescriptors(rooms * kMembers, threads)) return 1;
    try {
        t_target.settings = common::Settings::Load(configFile);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "relay: %s\n", e.what());
        return 2;
    }
    // The load has no web API behind it: the built-in link_url names one it did not start.
    if (t_target.settings.Get(common::setting::link_url) == common::Settings().Get(common::setting::link_url)) t_target.settings.Set(common::setting::link_url, "");
    common::Log::SetQuiet(true);
    if (enet_initialize() != 0) return 1;
    std::printf("relay: %d rooms x %d members, %.0f s, %d client threads; transform 8/s to others, shot every 2 s to all\n",
                rooms, kMembers, seconds, threads);
    if (serverCpu >= 0)
        std::printf("relay: the server's thread alone on CPU %d, the members on %d others\n", serverCpu,
                    CPU_COUNT(&pinning->members));
    if (!t_target.connect.empty()) {
        std::printf("relay: loading the room service at %s%s\n", t_target.connect.c_str(),
                    t_target.serverPid > 0 ? "" : " (no --server-pid: its CPU is not read)");
        const double memoryBefore = flood::ResidentMiB(t_target.serverPid);
        Result r = Run(false, rooms, seconds, threads, joinTimeout, *pinning);
        Print("room service", r, seconds);
        if (t_target.serverPid > 0)
            std::printf("%-12s memory %.1f MiB before the members, %.1f MiB after\n", "", memoryBefore,
                        flood::ResidentMiB(t_target.serverPid));
        return r.joined ? 0 : 1;
    }
    Result f = Run(true, rooms, seconds, threads, joinTimeout, *pinning);
    Print("enet floor", f, seconds);
    Result r = Run(false, rooms, seconds, threads, joinTimeout, *pinning);
    Print("room service", r, seconds);
    if (!t_target.recordDir.empty()) PrintRecordings(t_target.recordDir);
    if (f.joined && r.joined) {
        double perF = f.relayed ? f.serverCpu / f.relayed : 0, perR = r.relayed ? r.serverCpu / r.relayed : 0;
        std::printf("room service / floor: CPU per call %.2fx, p99 %.2fx\n", perF > 0 ? perR / perF : 0,
                    f.p99 > 0 ? r.p99 / f.p99 : 0);
    }
    if (workers == 1) return f.joined && r.joined ? 0 : 1;
    // Past what one node carries, the nodes' run still goes: that is what it is for.
    const std::string name = std::to_string(workers) + " nodes";
    Result n = Run(false, rooms, seconds, threads, joinTimeout, *pinning, workers);
    Print(name.c_str(), n, seconds);
    if (r.joined && n.joined)
        std::printf("%s / 1 node: delivered %.2fx, p99 %.2fx, join time %.2fx\n", name.c_str(),
                    r.deliveredPerSecond > 0 ? n.deliveredPerSecond / r.deliveredPerSecond : 0,
                    r.p99 > 0 ? n.p99 / r.p99 : 0, r.joinSeconds > 0 ? n.joinSeconds / r.joinSeconds : 0);
    return f.joined && r.joined && n.joined ? 0 : 1;
}
