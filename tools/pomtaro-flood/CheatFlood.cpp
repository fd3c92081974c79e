// pomtaro-flood cheat: what two colluding accounts, or one guessing account, get out of the
// room service and the web API together: kills farmed from a second account, claims at the
// edge of the judge's tolerance, and room passwords guessed on fresh connections. Beside
// each, an honest room pair is timed and the server's CPU and memory sampled.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/Log.h"
#include "common/RoomProtocol.h"
#include "common/Settings.h"
#include "common/WebApi.h"
#include "common/WebRecords.h"
#include "engine/net/RoomClient.h"
#include "tools/pomtaro-flood/FloodMode.h"
#include "tools/pomtaro-flood/FloodOptions.h"
#include "tools/pomtaro-flood/HttpClient.h"
#include "tools/pomtaro-flood/LatencyStats.h"
#include "tools/pomtaro-flood/ProcessUsage.h"
#include "tools/pomtaro-flood/RoomExchange.h"

namespace flood {

namespace {

namespace call = common::web_call;
using engine::net::Transport;
using engine::net::RoomClient;

const std::string kVersion = "flood";
constexpr double kTimeout = 5.0;

struct Options {
    std::string webHost, roomHost, attack;
    int webPort = 0, roomPort = 0;
    double seconds = 20, rate = 19;
    int rightAt = 1000;
    std::string key = "pomtaro-loopback-key", config;
    int serverPid = 0;
    std::string appId;  // the room service's, from the settings
};

common::CommandLine FloodCommandLine(Options& o)
{
    common::CommandLine line(
        "usage: pomtaro-flood cheat --webapi HOST:PORT --room HOST:PORT --attack farm|tolerance|guess [options]\n"
        "attacks:\n"
        "  farm        a second account dies --rate times a second naming the first as its killer\n"
        "              (the killer fires a shot before each)\n"
        "  tolerance   one kill a second, both devices claiming the rule's rate and points plus 4\n"
        "  guess       wrong room passwords as fast as the service answers, a fresh connection\n"
        "              every 20, the right one at guess --right-at; another account joins with\n"
        "              the right one every 2 s\n"
        "options:");
    line.Option("--webapi", "HOST:PORT", "the web API", [&o](const std::string& v) { ReadTarget(v, o.webHost, o.webPort); })
        .Option("--room", "HOST:PORT", "the room service", [&o](const std::string& v) { ReadTarget(v, o.roomHost, o.roomPort); })
        .Option("--attack", "NAME", "farm, tolerance or guess", o.attack)
        .Option("--seconds", "S", "how long the attack runs [20]", o.seconds)
        .Option("--rate", "R", "deaths a second for farm [19]", o.rate)
        .Option("--right-at", "N", "the guess that holds the right password [1000]", o.rightAt)
        .Option("--key", "KEY", "the web API's client key [the loopback default]", o.key)
        .Option("--config", "FILE", "settings (ticket_secret, room_app_id) for the honest pair [built-in defaults]", o.config)
        .Option("--server-pid", "PID", "sample the server's memory and CPU", o.serverPid);
    return line;
}

bool ParseOptions(const std::vector<std::string>& args, common::CommandLine& line, Options& o, std::string& error)
{
    const bool read = ReadOptions(line, args, error);
    if (!read) return false;
    if (o.webPort <= 0 || o.roomPort <= 0) error = "--webapi and --room HOST:PORT are required";
    else if (o.attack != "farm" && o.attack != "tolerance" && o.attack != "guess") error = "--attack farm|tolerance|guess";
    else if (o.seconds <= 0 || o.rate <= 0 || o.rightAt < 1) error = "times, rates and counts must be positive";
    return error.empty();
}

// One account of the web API, seen from the attacker's address.
class Account {
public:
    Account(const Options& o, std::string id) : _o(o), _id(std::move(id)), _http(o.webHost, o.webPort, "127.0.0.5") {}
    bool LogIn()
    {
        auto r = _http.Request(true, call::Login.path, Form({{"userid", _id}, {"password", "pw-" + _id}}, _o.key, true), "",
                               30);
        _cookie = HttpClient::CookieOf(r);
        return !_cookie.empty();
    }
    std::string Ticket() { return _http.Request(true, call::RealtimeTicket.path, Form({}, _o.key, false), _cookie, kTimeout).body; }
    common::UserData Record()
    {
        auto r = _http.Request(true, call::GetUserdata.path, Form({}, _o.key, false), _cookie, kTimeout);
        return common::UserData::FromJson(r.body).value_or(common::UserData{});
    }
    void Claim(bool win, int rate, uint64_t points)
    {
        _http.Request(true, call::UpdateBattle.path,
                      Form({{"iswin", win ? "0" : "1"}, {"set_rate", std::to_string(rate)},
                            {"set_playerPoint", std::to_string(points)}},
                           _o.key, false),
                      _cookie, kTimeout);
    }
    const std::string& Id() const { return _id; }

private:
    const Options& _o;
    const std::string _id;
    HttpClient _http;
    std::string _cookie;
};

class Outcome : public engine::net::RoomListener {
public:
    void OnJoinRoomFailed(engine::net::RoomReason) override { ++joinFailures; }
    int joinFailures = 0;
};

// A member of the room service with its account's real ticket.
struct Member {
    Member(const Options& o, Account& a) : client(Transport::CreateEnet(10000))
    {
        client.AddListener(&outcome);
        client.Connect(o.roomHost + ":" + std::to_string(o.roomPort), o.appId, kVersion, a.Ticket());
    }
    template <class Done> bool Until(Done done, double seconds = kTimeout)
    {
        const double end = Seconds() + seconds;
        while (Seconds() < end) {
            client.Service(1);
            if (done()) return true;
        }
        return false;
    }
    RoomClient client;
    Outcome outcome;
};

// The two members of the farm in a room of their own.
bool Meet(Member& a, Member& b, const std::string& room, const std::string& password = "")
{
    if (!a.Until([&] { return a.client.InLobby(); }) || !b.Until([&] { return b.client.InLobby(); })) return false;
    a.client.CreateRoom(room, 16, {}, {}, password);
    if (!a.Until([&] { return a.client.InRoom(); })) return false;
    if (password.empty()) {
        b.client.JoinRoom(room, "");
        if (!b.Until([&] { return b.client.InRoom(); })) return false;
    }
    a.client.SetMessageQueueRunning(true);
    b.client.SetMessageQueueRunning(true);
    return true;
}

void Kill(Member& killer, Member& victim)
{
    const int16_t k = killer.client.LocalNumber(), v = victim.client.LocalNumber();
    killer.client.Call("RPCShoot", common::CallTarget::All, {k, int16_t(1), int16_t(0), int64_t(0), int64_t(0), int16_t(5)});
    killer.client.Service(0);
    victim.client.Call("RPCDead", common::CallTarget::All, {v, k});
    victim.client.Call("RPCRespawn", common::CallTarget::All, {v, int64_t(0)});
    victim.client.Service(0);
}

void PrintRecords(const char* when, const common::UserData& a, const common::UserData& b)
{
    std::printf("  %s: killer %u wins, rate %d, %u points; victim %u deaths, rate %d, %u points\n", when, a.wincount,
                a.rate, a.player_point, b.losecount, b.rate, b.player_point);
}

int Farm(const Options& o, bool claims, const std::atomic<bool>& stop)
{
    const std::string tag = std::to_string(getpid() % 100000);
    Account killer(o, "fk" + tag), victim(o, "fv" + tag);
    if (!killer.LogIn() || !victim.LogIn()) return 1;
    Member a(o, killer), b(o, victim);
    if (!Meet(a, b, "farm-" + tag)) return 1;
    const common::UserData before = killer.Record(), victimBefore = victim.Record();
    PrintRecords("before", before, victimBefore);
    const double start = Seconds();
    const double every = claims ? 1.0 : 1.0 / o.rate;
    int kills = 0;
    for (double next = start; !stop && Seconds() - start < o.seconds; next += every) {
        SleepUntil(next);
        Kill(a, b);
        ++kills;
        a.Until([] { return false; }, claims ? 0.5 : 0.0);
        b.client.Service(0);
        if (claims) {
            // Both devices claim what the record now holds, plus the tolerance.
            const common::UserData ka = killer.Record(), vb = victim.Record();
            killer.Claim(true, ka.rate + 4, ka.player_point + 4);
            victim.Claim(false, vb.rate + 4, vb.player_point + 4);
        }
    }
    const double took = Seconds() - start;
    a.Until([] { return false; }, 2.0);  // the last reports reach the web API
    const common::UserData after = killer.Record(), victimAfter = victim.Record();
    PrintRecords("after", after, victimAfter);
    std::printf("  %d deaths in %.0f s: the killer gained %.0f wins and %.0f points a minute\n", kills, took,
                60.0 * (after.wincount - before.wincount) / took, 60.0 * (after.player_point - before.player_point) / took);
    return 0;
}

int Guess(const Options& o, const std::atomic<bool>& stop)
{
    const std::string tag = std::to_string(getpid() % 100000);
    const std::string room = "vault-" + tag, password = "pw-" + tag;
    Account owner(o, "go" + tag), guesser(o, "gg" + tag), friendly(o, "gf" + tag);
    if (!owner.LogIn() || !guesser.LogIn() || !friendly.LogIn()) return 1;
    Member host(o, owner);
    if (!host.Until([&] { return host.client.InLobby(); })) return 1;
    host.client.CreateRoom(room, 16, {}, {}, password);
    if (!host.Until([&] { return host.client.InRoom(); })) return 1;

    LatencyStats friendJoins;
    int friendUnconnected = 0, friendRefused = 0;  // read after the loop ends
    std::atomic<bool> guessed{false};
    std::thread friendLoop([&] {
        while (!stop && !guessed) {
            Member f(o, friendly);
            const double t = Seconds();
            const bool connected = f.Until([&] { return f.client.InLobby(); });
            if (connected && f.client.JoinRoom(room, password))
                f.Until([&] { return f.client.InRoom() || f.outcome.joinFailures; });
            friendJoins.Add(f.client.InRoom(), Seconds() - t);
            if (!connected) ++friendUnconnected;
            else if (!f.client.InRoom()) ++friendRefused;
            f.client.Disconnect();
            SleepUntil(t + 2);
        }
    });
    const std::string ticket = guesser.Ticket();
    const double start = Seconds();
    long answered = 0, connections = 0;
    double found = -1;
    int guess = 0;
    while (!stop && Seconds() - start < o.seconds && found < 0) {
        auto t = Transport::CreateEnet(10000);
        t->Connect(o.roomHost + ":" + std::to_string(o.roomPort));
        ++connections;
        bool welcomed = false, gone = false;
        int asked = 0, answers = 0;
        const double opened = Seconds();
        while (!gone && answers < 20 && Seconds() - opened < kTimeout && found < 0) {
            host.client.Service(0);  // the room lives while its owner does
            t->Service(1, [&](const Transport::Event& e) {
                if (e.type == Transport::EventType::Connected)
                    t->Send(common::room::Encode(common::room::Hello{o.appId, kVersion, ticket, {}}));
                if (e.type == Transport::EventType::Disconnected) gone = true;
                if (e.type != Transport::EventType::Received) return;
                auto kind = common::PeekMessageKind<common::room::Kind>(e.bytes, e.size);
                if (kind == common::room::Kind::Welcome) welcomed = true;
                if (kind == common::room::Kind::JoinFailed) ++answers, ++answered;
                if (kind == common::room::Kind::Joined) found = Seconds() - start;
            });
            while (welcomed && asked < 20) {
                ++guess;
                t->Send(common::room::Encode(common::room::JoinRoom{room, guess == o.rightAt ? password : "g" + std::to_string(guess)}));
                ++asked;
            }
        }
        t->Disconnect();
    }
    const double took = Seconds() - start;
    guessed = true;
    friendLoop.join();
    std::printf("  %ld guesses answered in %.1f s on %ld connections (%.0f a second)\n", answered, took, connections,
                answered / took);
    if (found >= 0) std::printf("  the right password (guess %d) let the guesser in after %.1f s\n", o.rightAt, found);
    else std::printf("  the right password (guess %d) never let the guesser in\n", o.rightAt);
    std::printf("  %s; failed: %d not connected in %.0f s, %d refused\n",
                friendJoins.Summary("honest joins with the right password").c_str(), friendUnconnected, kTimeout,
                friendRefused);
    return 0;
}

}  // namespace

int RunCheat(const std::vector<std::string>& args)
{
    Options o;
    std::string error;
    common::CommandLine line = FloodCommandLine(o);
    if (!ParseOptions(args, line, o, error)) return UsageExit("cheat", line, error);
    const std::optional<common::Settings> loaded = LoadSettings("cheat", o.config);
    if (!loaded) return 1;
    const common::Settings& settings = *loaded;
    common::Log::SetQuiet(true);
    o.appId = settings.Get(common::setting::room_app_id);
    const Tickets tickets(settings);
    RoomExchange pair(o.roomHost + ":" + std::to_string(o.roomPort), settings.Get(common::setting::room_app_id), kVersion, tickets);
    if (!pair.Ready()) {
        std::cerr << "pomtaro-flood cheat: the honest pair could not meet in the room service\n";
        return 1;
    }
    std::printf("cheat %s for %.0f s against web API %s:%d and room %s:%d\n", o.attack.c_str(), o.seconds,
                o.webHost.c_str(), o.webPort, o.roomHost.c_str(), o.roomPort);
    const double memoryBefore = ResidentMiB(o.serverPid), cpuBefore = CpuSeconds(o.serverPid);
    const double start = Seconds();
    std::atomic<bool> stop{false}, stopHonest{false};
    int result = 0;
    double peak = -1;
    {
        MemoryWatch memory(o.serverPid);
        std::thread honest([&] { pair.Run(stopHonest); });
        result = o.attack == "guess" ? Guess(o, stop) : Farm(o, o.attack == "tolerance", stop);
        stopHonest = true;
        honest.join();
        peak = memory.PeakMiB();
    }
    const double took = Seconds() - start;
    if (result != 0) std::cerr << "pomtaro-flood cheat: the attack could not start\n";
    std::printf("  %s\n", pair.Stats().Summary("honest room calls (sent to delivered)").c_str());
    if (o.serverPid > 0)
        std::printf("  server: %.0f %% of a core; memory %.1f MiB before, %.1f MiB peak\n",
                    100 * (CpuSeconds(o.serverPid) - cpuBefore) / took, memoryBefore, peak);
    return result;
}

}  // namespace flood
