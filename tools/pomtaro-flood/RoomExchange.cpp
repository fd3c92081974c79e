#include "tools/pomtaro-flood/RoomExchange.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "common/Ticket.h"

namespace flood {

namespace {
constexpr double kCallEvery = 0.04;
constexpr double kExchangeTimeout = 1.0;  // a call delivered later failed
}  // namespace

double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SleepUntil(double when)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(std::max(0.0, when - Seconds())));
}

std::string Tickets::For(const std::string& login) const
{
    using namespace std::chrono;
    const int64_t now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    return common::SignTicket({login, false, now + 3600}, _secret);
}

RoomExchange::RoomExchange(const std::string& address, const std::string& appId, const std::string& version,
                           const Tickets& t)
    : _sender(engine::net::Transport::CreateEnet(10000)), _receiver(engine::net::Transport::CreateEnet(10000))
{
    _sender.Connect(address, appId, version, t.For("honest-sender"));
    _receiver.Connect(address, appId, version, t.For("honest-receiver"));
    _receiver.SetCallReceiver([this](const common::RemoteCall&, const common::ValueList& args) {
        auto seq = std::get<int64_t>(args[4]);
        if (auto it = _sent.find(seq); it != _sent.end()) {
            _stats.Add(true, Seconds() - it->second);
            _sent.erase(it);
        }
    });
}

bool RoomExchange::Ready()
{
    const std::string room = "honest-" + std::to_string(::getpid());
    const double start = Seconds();
    bool asked = false, joined = false;
    while (Seconds() - start < 15) {
        Pump();
        if (!asked && _sender.InLobby()) asked = _sender.CreateRoom(room, 2, {}, {}, "");
        if (_sender.InRoom() && !joined && _receiver.InLobby()) joined = _receiver.JoinRoom(room, "");
        if (_sender.InRoom() && _receiver.InRoom()) {
            _sender.SetMessageQueueRunning(true);
            _receiver.SetMessageQueueRunning(true);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void RoomExchange::Run(const std::atomic<bool>& stop)
{
    double next = Seconds();
    while (!stop) {
        const double now = Seconds();
        if (now >= next) {
            next += kCallEvery;
            _sent[_seq] = now;
            _sender.Call("RPCShoot", common::CallTarget::All,
                         {_sender.LocalNumber(), int16_t(1), int16_t(0), int64_t(0), int64_t(_seq++), int16_t(10)});
        }
        Pump();
        // Calls that did not arrive in time failed.
        for (auto it = _sent.begin(); it != _sent.end() && now - it->second > kExchangeTimeout;) {
            _stats.Add(false, kExchangeTimeout);
            it = _sent.erase(it);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

void RoomExchange::Pump()
{
    _sender.Service(0);
    _receiver.Service(0);
}

}  // namespace flood
