// pomtaro-flood room / chat: empty-datagram floods, unticketed reconnect floods and one
// ticket for many sessions against a real-time service, with honest players beside them:
// fresh connects timed one by one, and a steady exchange through the service (a remote
// call from one room member to another; a subscribe answered by the chat service).
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/ChatProtocol.h"
#include "common/Log.h"
#include "common/RoomProtocol.h"
#include "common/Settings.h"
#include "common/Ticket.h"
#include "engine/net/ChatClient.h"
#include "engine/net/RoomClient.h"
#include "tools/pomtaro-flood/EmptyDatagrams.h"
#include "tools/pomtaro-flood/EnetAttackers.h"
#include "tools/pomtaro-flood/FloodMode.h"
#include "tools/pomtaro-flood/FloodOptions.h"
#include "tools/pomtaro-flood/LatencyStats.h"
#include "tools/pomtaro-flood/ProcessUsage.h"
#include "tools/pomtaro-flood/RoomExchange.h"

namespace flood {

namespace {

using Clock = std::chrono::steady_clock;
using engine::net::Transport;

constexpr double kConnectTimeout = 5.0;   // an honest connect that takes longer failed
constexpr double kExchangeTimeout = 1.0;  // a subscribe answered later failed
constexpr double kConnectEvery = 0.5;
constexpr double kSubscribeEvery = 1.25;  // a subscribe and an unsubscribe: within the limit for channel requests
const std::string kVersion = "flood";

struct Options {
    bool chat = false;
    std::string host;
    int port = 0;
    int empty = 0, unticketed = 0, oneTicket = 0, bigPackets = 0, handshakes = 0, sources = 1, packetMib = 32;
    double seconds = 20, reconnect = 5, after = 5;
    std::string source = "127.0.0.2", config;
    int serverPid = 0;
};

common::CommandLine FloodCommandLine(Options& o)
{
    common::CommandLine line("usage: pomtaro-flood room|chat --target HOST:PORT [options]");
    line.Option("--target", "HOST:PORT", "the service under attack",
                [&o](const std::string& v) { ReadTarget(v, o.host, o.port); })
        .Heading("attacks (any together, all from --source):")
        .Option("--empty", "RATE", "empty UDP datagrams per second", o.empty)
        .Option("--unticketed", "N", "N connections that never say hello, each starting over every --reconnect s",
                o.unticketed)
        .Option("--one-ticket", "N", "N connections that all say hello with the same valid ticket", o.oneTicket)
        .Option("--big-packets", "N", "N connections that never say hello but each send one --packet-mib packet",
                o.bigPackets)
        .Option("--handshakes", "N", "N connections that start over as soon as their handshake is done", o.handshakes)
        .Heading("options:")
        .Option("--seconds", "S", "how long the honest players are measured under attack [20]", o.seconds)
        .Option("--reconnect", "S", "seconds a held connection lives before it starts over [5]", o.reconnect)
        .Option("--source", "ADDR", "the attacker's IPv4 source address [127.0.0.2]", o.source)
        .Option("--sources", "K", "spread each attack's connections over K addresses from --source up [1]", o.sources)
        .Option("--packet-mib", "M", "size of each --big-packets packet, MiB [32]", o.packetMib)
        .Option("--config", "FILE", "settings (ticket_secret, room_app_id, chat_app_id) [built-in defaults]", o.config)
        .Option("--server-pid", "PID", "sample the server's memory and CPU before, during and after", o.serverPid)
        .Option("--after", "S", "seconds to wait after the attack before the last memory sample [5]", o.after)
        .Text("The honest players come from the default source address (127.0.0.1 on loopback).");
    return line;
}

bool ParseOptions(const std::vector<std::string>& args, common::CommandLine& line, Options& o, std::string& error)
{
    const bool read = ReadOptions(line, args, error);
    if (!read) return false;
    if (o.host.empty() || o.port <= 0 || o.port > 65535) error = "--target HOST:PORT is required";
    else if (o.empty < 0 || o.unticketed < 0 || o.oneTicket < 0 || o.bigPackets < 0 || o.handshakes < 0 ||
             o.unticketed + o.oneTicket + o.bigPackets + o.handshakes > 4000)
        error = "attack sizes are 0 or more (at most 4000 connections)";
    else if (o.sources < 1 || o.sources > 250) error = "--sources is 1 to 250";
    else if (o.packetMib < 1 || o.packetMib > 32) error = "--packet-mib is 1 to 32 (ENet's own limit)";
    else if (o.seconds <= 0 || o.reconnect <= 0 || o.after < 0) error = "times must be positive";
    return error.empty();
}

// The k-th of the attacker's addresses: --source, then the addresses above it.
std::string SourceAt(const std::string& first, int k)
{
    const auto dot = first.rfind('.');
    if (k == 0 || dot == std::string::npos) return first;
    return first.substr(0, dot + 1) + std::to_string(std::stoi(first.substr(dot + 1)) + k);
}


// The hello a client of the service sends first.
std::vector<uint8_t> HelloOf(bool chat, const common::Settings& s, const std::string& login, const std::string& ticket)
{
    if (chat) return common::chat::Encode(common::chat::Hello{s.Get(common::setting::chat_app_id), kVersion, login, ticket});
    return common::room::Encode(common::room::Hello{s.Get(common::setting::room_app_id), kVersion, ticket, {}});
}

// ---- the honest players ----

struct RoomOutcome : engine::net::RoomListener {
    bool failed = false;
    std::string why = "timed out";
    void OnFailedToConnect(engine::net::RoomReason r) override { Fail(common::room::ReasonName(r)); }
    void OnMaxCcuReached() override { Fail(common::room::ReasonName(common::room::Reason::MaxCcu)); }
    void OnDisconnected() override { Fail("disconnected"); }
    void Fail(const std::string& reason)
    {
        failed = true;
        why = "refused: " + reason;
    }
};

// One honest room player connecting, timed until it is in the lobby; why, when it failed.
bool TimeRoomConnect(const std::string& address, const std::string& appId, const std::string& ticket, double& took,
                     std::string& why)
{
    engine::net::RoomClient c(Transport::CreateEnet(10000));
    RoomOutcome outcome;
    c.AddListener(&outcome);
    const double start = Seconds();
    if (!c.Connect(address, appId, kVersion, ticket)) return false;
    while (!c.InLobby() && !outcome.failed && Seconds() - start < kConnectTimeout) {
        c.Service(1);
    }
    took = Seconds() - start;
    bool ok = c.InLobby();
    c.RemoveListener(&outcome);
    why = outcome.why;
    return ok;
}

struct ChatOutcome : engine::net::ChatListener {
    bool connected = false, failed = false;
    std::string why = "timed out";
    std::vector<std::string> subscribed;
    void OnConnected() override { connected = true; }
    void OnConnectFailed(engine::net::ChatReason r) override
    {
        failed = true;
        why = std::string("refused: ") + common::chat::ReasonName(r);
    }
    void OnDisconnected() override
    {
        failed = true;
        why = "disconnected";
    }
    void OnSubscribed(const std::vector<std::string>& c, const std::vector<bool>&) override
    {
        subscribed.insert(subscribed.end(), c.begin(), c.end());
    }
};

bool TimeChatConnect(const std::string& address, const std::string& appId, const std::string& login,
                     const std::string& ticket, double& took, std::string& why)
{
    ChatOutcome outcome;
    engine::net::ChatClient c(&outcome, Transport::CreateEnet(10000));
    const double start = Seconds();
    if (!c.Connect(address, appId, kVersion, login, ticket)) return false;
    while (!outcome.connected && !outcome.failed && Seconds() - start < kConnectTimeout) c.Service(1);
    took = Seconds() - start;
    why = outcome.why;
    return outcome.connected;
}

// Fresh honest connects, one every kConnectEvery, until stop; the failed ones by why.
void ConnectRepeatedly(const Options& o, const common::Settings& s, const Tickets& t, const std::atomic<bool>& stop,
                       LatencyStats& stats, std::map<std::string, int>& failures)
{
    const std::string address = o.host + ":" + std::to_string(o.port);
    for (int n = 0; !stop; ++n) {
        const double start = Seconds();
        const std::string login = "honest" + std::to_string(n);
        double took = 0;
        std::string why;
        bool ok = o.chat ? TimeChatConnect(address, s.Get(common::setting::chat_app_id), login, t.For(login), took, why)
                         : TimeRoomConnect(address, s.Get(common::setting::room_app_id), t.For(login), took, why);
        stats.Add(ok, took);
        if (!ok) ++failures[why];
        SleepUntil(start + kConnectEvery);
    }
}

// One honest chat user: subscribes, each answer timed.
class ChatExchange {
public:
    ChatExchange(const Options& o, const common::Settings& s, const Tickets& t)
        : _client(&_outcome, Transport::CreateEnet(10000))
    {
        _client.Connect(o.host + ":" + std::to_string(o.port), s.Get(common::setting::chat_app_id), kVersion, "honest-chatter",
                        t.For("honest-chatter"));
    }
    bool Ready()
    {
        const double start = Seconds();
        while (!_outcome.connected && Seconds() - start < 15) {
            _client.Service(1);
        }
        return _outcome.connected;
    }
    void Run(const std::atomic<bool>& stop)
    {
        while (!stop) {
            const std::string channel = "honest" + std::to_string(_n++ % 4);
            const double start = Seconds();
            _outcome.subscribed.clear();
            _client.Subscribe({channel});
            while (_outcome.subscribed.empty() && Seconds() - start < kExchangeTimeout) _client.Service(1);
            _stats.Add(!_outcome.subscribed.empty(), Seconds() - start);
            _client.Unsubscribe({channel});
            SleepUntil(start + kSubscribeEvery);
        }
    }
    const LatencyStats& Stats() const { return _stats; }

private:
    ChatOutcome _outcome;
    engine::net::ChatClient _client;
    int _n = 0;
    LatencyStats _stats;
};

int Run(bool chat, const std::vector<std::string>& args)
{
    Options o;
    o.chat = chat;
    std::string error;
    const char* service = chat ? "chat" : "room";
    common::CommandLine line = FloodCommandLine(o);
    if (!ParseOptions(args, line, o, error)) return UsageExit(service, line, error);
    const std::optional<common::Settings> loaded = LoadSettings(service, o.config);
    if (!loaded) return 1;
    const common::Settings& settings = *loaded;
    common::Log::SetQuiet(true);
    const Tickets tickets(settings);

    std::unique_ptr<RoomExchange> roomPair;
    std::unique_ptr<ChatExchange> chatUser;
    bool ready = chat ? (chatUser = std::make_unique<ChatExchange>(o, settings, tickets))->Ready()
                      : (roomPair = std::make_unique<RoomExchange>(o.host + ":" + std::to_string(o.port),
                                                                 settings.Get(common::setting::room_app_id), kVersion, tickets))
                            ->Ready();
    if (!ready) {
        std::cerr << "pomtaro-flood: the honest players could not reach the " << service << " service at " << o.host
                  << ":" << o.port << " before the attack\n";
        return 1;
    }
    const double memoryBefore = ResidentMiB(o.serverPid);
    const double cpuBefore = CpuSeconds(o.serverPid);

    std::atomic<bool> stopAttack{false}, stopHonest{false};
    std::atomic<uint64_t> emptySent{0};
    AttackCounts unticketed, oneTicket, bigPackets, handshakes;
    std::vector<std::thread> attackers;
    try {
        if (o.empty > 0)
            attackers.emplace_back(
                [&] { SendEmptyDatagrams(o.source, o.host, o.port, o.empty, stopAttack, emptySent); });
        // Each attack's connections, spread over the sources, a thread per source.
        auto spread = [&](int count, double reconnect, const std::vector<uint8_t>& hello, AttackCounts& counts) {
            for (int k = 0; k < o.sources; ++k) {
                const int n = count / o.sources + (k < count % o.sources ? 1 : 0);
                if (n == 0) continue;
                attackers.emplace_back([&, n, k, reconnect, hello] {
                    HoldConnections(SourceAt(o.source, k), o.host, o.port, n, reconnect, hello, stopAttack, counts);
                });
            }
        };
        spread(o.unticketed, o.reconnect, {}, unticketed);
        spread(o.oneTicket, o.reconnect, HelloOf(chat, settings, "mallory", tickets.For("mallory")), oneTicket);
        spread(o.bigPackets, o.reconnect, std::vector<uint8_t>(size_t(o.packetMib) << 20, 0), bigPackets);
        spread(o.handshakes, 0, {}, handshakes);
    } catch (const std::exception& e) {
        std::cerr << "pomtaro-flood " << service << ": " << e.what() << "\n";
        return 1;
    }
    const double attackStart = Seconds();
    LatencyStats connects;
    std::map<std::string, int> connectFailures;
    double peakMemory = -1;
    {
        MemoryWatch memory(o.serverPid);
        std::thread connecting([&] { ConnectRepeatedly(o, settings, tickets, stopHonest, connects, connectFailures); });
        std::thread exchanging([&] {
            if (roomPair) roomPair->Run(stopHonest);
            else chatUser->Run(stopHonest);
        });
        SleepUntil(attackStart + o.seconds);
        stopHonest = true;
        connecting.join();
        exchanging.join();
        peakMemory = memory.PeakMiB();
    }
    const double cpuDuring = CpuSeconds(o.serverPid);
    const double attackSeconds = Seconds() - attackStart;
    stopAttack = true;
    for (auto& t : attackers) t.join();
    if (o.serverPid > 0) SleepUntil(Seconds() + o.after);
    const double memoryAfter = ResidentMiB(o.serverPid);

    std::printf("%s flood at %s:%d for %.0f s from %s: empty %d/s (%llu sent), unticketed %d (%llu connects), "
                "one-ticket %d (%llu connects, %llu dropped)\n",
                service, o.host.c_str(), o.port, o.seconds, o.source.c_str(), o.empty,
                static_cast<unsigned long long>(emptySent.load()), o.unticketed,
                static_cast<unsigned long long>(unticketed.connects.load()), o.oneTicket,
                static_cast<unsigned long long>(oneTicket.connects.load()),
                static_cast<unsigned long long>(oneTicket.drops.load()));
    if (o.bigPackets > 0 || o.handshakes > 0 || o.sources > 1)
        std::printf("  over %d source(s): big packets %d of %d MiB (%llu connects), handshakes %d (%llu completed)\n",
                    o.sources, o.bigPackets, o.packetMib, static_cast<unsigned long long>(bigPackets.connects.load()),
                    o.handshakes, static_cast<unsigned long long>(handshakes.connects.load()));
    std::string failed;
    for (const auto& [why, n] : connectFailures)
        failed += (failed.empty() ? "; " : ", ") + std::to_string(n) + " " + why;
    std::printf("  %s%s\n", connects.Summary("honest connects").c_str(), failed.c_str());
    const LatencyStats& exchange = roomPair ? roomPair->Stats() : chatUser->Stats();
    const char* exchangeName =
        roomPair ? "honest room calls (sent to delivered)" : "honest subscribes (asked to answered)";
    std::printf("  %s\n", exchange.Summary(exchangeName).c_str());
    if (o.serverPid > 0)
        std::printf("  server: %.0f %% of a core during the attack; memory %.1f MiB before, %.1f MiB peak, "
                    "%.1f MiB %.0f s after\n",
                    100 * (cpuDuring - cpuBefore) / attackSeconds, memoryBefore, peakMemory, memoryAfter, o.after);
    return 0;
}

}  // namespace

int RunRoom(const std::vector<std::string>& args) { return Run(false, args); }
int RunChat(const std::vector<std::string>& args) { return Run(true, args); }

}  // namespace flood
