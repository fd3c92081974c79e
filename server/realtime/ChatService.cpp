#include "server/realtime/ChatService.h"

#include <algorithm>

#include "common/Log.h"
#include "server/realtime/BattleChat.h"
#include "server/directory/NodeId.h"

namespace server {

namespace chat = common::chat;
using chat::Kind;
using chat::Reason;

namespace {
constexpr double kShutdownNoticeSeconds = 1.0;  // at most, for the goodbyes to be acknowledged
constexpr double kChannelRequestRate = 2;  // subscribes and unsubscribes per second per user
constexpr double kChannelRequestBurst = 10;
constexpr double kPublishBurst = 3;
}  // namespace

ChatService::ChatService(const common::Settings& settings)
    : _settings(settings),
      _sessions(settings, "chat", settings.Get(common::setting::chat_app_id), _net,
                {RefusalFor(Reason::BadRequest), RefusalFor(Reason::WrongApplication), RefusalFor(Reason::BadTicket),
                 RefusalFor(Reason::WrongUser)}),
      _figures("chat", [](uint32_t r) { return chat::ReasonName(static_cast<Reason>(r)); },
               static_cast<uint32_t>(Reason::Replaced) + 1)
{
    _hostOptions = EnetServerHost::OptionsFrom(_settings, RefusalFor(Reason::MaxCcu), RefusalFor(Reason::Timeout),
                                               static_cast<uint32_t>(Reason::TooManyConnections));
    _publishRate = std::max(0.01, _settings.Get(common::setting::chat_publish_rate) / 60.0);
    _redis = RedisClient::FromSettings(_net, _settings);
    if (_redis) {
        const std::string node = NewNodeId("chat");
        _sessions.JoinFleet(*_redis, node);
        _fleet = std::make_unique<ChatFleet>(*_redis, node, _publishRate, kPublishBurst,
                                             [this](const std::string& key, const std::vector<uint8_t>& m) { FanOut(key, m); });
        _lease = std::make_unique<directory::NodeLease>(*_redis, _settings, "chat");
    }
}

int ChatService::Start(int port)
{
    const int bound = _net.Open(port, _hostOptions);
    _reports.Bound(bound);
    _sessions.Start();
    if (_lease) _lease->Join(bound);
    if (_redis) _redis->Start();
    return bound;
}

void ChatService::Stop()
{
    _net.Stop();
    _sessions.Stop();
}

void ChatService::OnTick(double now)
{
    if (_lease) _lease->Tick(now, _net.Admitted());
    RealtimeLink::Due due = _sessions.Tick();
    for (PeerId peer : due.revoked)
        if (auto it = _clients.find(peer); it != _clients.end() && it->second->welcomed) {
            common::Log::Info("chat: " + it->second->loginId + "'s ticket was revoked; session ended");
            Refuse(*it->second, Reason::BadTicket);
        }
    for (const auto& [peer, hello] : due.hellos)
        if (auto it = _clients.find(peer); it != _clients.end() && !it->second->welcomed)
            HandleHello(*it->second, hello.data(), hello.size());
    for (PeerId older : _sessions.ReplacedElsewhere())
        if (auto it = _clients.find(older); it != _clients.end() && it->second->welcomed) Refuse(*it->second, Reason::Replaced);
    _counts.channels = static_cast<int64_t>(_channels.size());
    _figures.Sample(_net, _counts);
    if (_reports.Due(now)) _sessions.Tell({_reports.Address(), _net.Admitted(), _counts.channels, {}});
}

void ChatService::Run()
{
    _net.Run(*this);
    if (_lease) _lease->Leave();
    // Every peer hears why at once, instead of at its own time-out.
    _net.RefuseAll(RefusalFor(Reason::ServerShutdown), kShutdownNoticeSeconds);
}

void ChatService::OnConnected(PeerId peer)
{
    auto c = std::make_unique<Client>();
    c->peer = peer;
    _clients[peer] = std::move(c);
}

void ChatService::OnDisconnected(PeerId peer, bool)
{
    auto it = _clients.find(peer);
    if (it == _clients.end()) return;
    auto channels = it->second->channels;
    for (const auto& k : channels) Leave(*it->second, k);
    _sessions.Release(it->second->loginId, peer);
    _clients.erase(it);
}

EnetServerHost::Refusal ChatService::RefusalFor(Reason reason)
{
    return {chat::Encode(chat::Refused{reason}), static_cast<uint32_t>(reason)};
}

// Gives the seat back at once and stops delivery to the peer. The Client itself stays, so callers
// may still use their reference afterwards.
void ChatService::Refuse(Client& c, Reason reason)
{
    _net.Refuse(c.peer, RefusalFor(reason));
    c.welcomed = false;
    auto channels = c.channels;
    for (const auto& k : channels) Leave(c, k);
}

void ChatService::Leave(Client& c, const std::string& key)
{
    c.channels.erase(key);
    auto it = _channels.find(key);
    if (it == _channels.end()) return;
    if (it->second.erase(&c) && _fleet) _fleet->Leave(key);
    if (it->second.empty()) _channels.erase(it);
}

void ChatService::OnReceived(PeerId peer, const uint8_t* data, size_t size)
{
    auto it = _clients.find(peer);
    if (it == _clients.end()) return;
    Client& c = *it->second;
    auto kind = common::PeekMessageKind<Kind>(data, size);
    if (!c.welcomed) {
        if (kind == Kind::Hello) return HandleHello(c, data, size);
        return Refuse(c, Reason::BadRequest);
    }
    if ((kind == Kind::Subscribe || kind == Kind::Unsubscribe) && !c.channelRequests.Take(EnetServerHost::Now())) {
        // Each one is answered, so a flood of them is cut before it costs an answer.
        if (!c.floodLogged) common::Log::Warning("chat: " + c.loginId + " changes channels too fast; requests dropped");
        c.floodLogged = true;
        return;
    }
    auto request = common::DecodeOneOf<chat::Request>(data, size);
    if (!request) {
        if (!common::IsOneOf<chat::Request>(data, size))
            common::Log::Warning("chat: dropping " + c.loginId + ": unexpected message");
        return Refuse(c, Reason::BadRequest);
    }
    std::visit([&](auto& req) { Handle(c, req); }, *request);
}

void ChatService::HandleHello(Client& c, const uint8_t* data, size_t size)
{
    if (_sessions.Hold(c.peer, data, size)) return;  // until the service knows the bans
    auto hello = chat::Decode<chat::Hello>(data, size);
    std::optional<TicketedSessions::Claim> claim;
    if (hello && !hello->version.empty()) claim = TicketedSessions::Claim{hello->appId, hello->ticket, hello->userId};
    auto ticket = _sessions.Admit(c.peer, claim, [this](PeerId older) {
        if (auto it = _clients.find(older); it != _clients.end()) Refuse(*it->second, Reason::Replaced);
    });
    if (!ticket) return;
    c.welcomed = true;
    c.loginId = ticket->loginId;
    c.gameMaster = ticket->gameMaster;
    c.version = hello->version;
    c.publishes = TokenBucket(_publishRate, kPublishBurst, EnetServerHost::Now());
    c.channelRequests = TokenBucket(kChannelRequestRate, kChannelRequestBurst, EnetServerHost::Now());
    _net.Send(c.peer, chat::Encode(chat::Welcome{}));
}

void ChatService::Handle(Client& c, chat::Subscribe& req)
{
    chat::Subscribed reply;
    for (const auto& name : req.channels) {
        std::string key = Key(c, name);
        bool ok = !name.empty() && (c.channels.count(key) || c.channels.size() < chat::kMaxChannels);
        if (ok) {
            c.channels.insert(key);
            if (_channels[key].insert(&c).second && _fleet) _fleet->Join(key);
        }
        reply.channels.push_back(name);
        reply.results.push_back(ok);
    }
    _net.Send(c.peer, chat::Encode(reply));
}

void ChatService::Handle(Client& c, chat::Unsubscribe& req)
{
    for (const auto& name : req.channels) Leave(c, Key(c, name));
    _net.Send(c.peer, chat::Encode(chat::Unsubscribed{std::move(req.channels)}));
}

void ChatService::Handle(Client& c, chat::Publish& req)
{
    const std::string key = Key(c, req.channel);
    auto it = _channels.find(key);
    if (it == _channels.end() || !it->second.count(&c)) return;  // only into channels one holds
    // Kept with the fleet too: a flood costs this node nothing past it.
    if (!c.publishes.Take(EnetServerHost::Now())) return Flooded(c);
    auto bytes = chat::Encode(chat::Message{req.channel, c.loginId, c.gameMaster, std::move(req.text)});
    if (!_fleet || !_fleet->Ready()) {
        ++_counts.relayed;
        return FanOut(key, bytes);
    }
    _fleet->Publish(c.loginId, key, bytes, [this, peer = c.peer](bool published) {
        if (published) {
            ++_counts.relayed;
            return;
        }
        auto it = _clients.find(peer);
        if (it != _clients.end()) Flooded(*it->second);
    });
}

void ChatService::Flooded(Client& c)
{
    if (!c.floodLogged) common::Log::Warning("chat: " + c.loginId + " publishes too fast; texts dropped");
    c.floodLogged = true;
    ++_counts.refusedCalls;
}

void ChatService::FanOut(const std::string& key, const std::vector<uint8_t>& message)
{
    // A room's recording in this process takes its own lines, before anyone has seen them.
    BattleChat::Process().Heard(key, message);
    auto it = _channels.find(key);
    if (it == _channels.end()) return;
    EnetServerHost::Fanout packet(_net, message);
    for (Client* to : it->second) packet.To(to->peer);
    _counts.deliveries += it->second.size();
}

}  // namespace server
