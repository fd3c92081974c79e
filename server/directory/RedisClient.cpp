#include "server/directory/RedisClient.h"

#include <stdexcept>

namespace server {

std::unique_ptr<RedisClient> RedisClient::FromSettings(EventLoop& loop, const common::Settings& settings)
{
    const std::string url = settings.Get(common::setting::directory_url);
    if (url.empty()) return nullptr;
    std::string error;
    const auto parsed = RedisUrl::Parse(url, &error);
    if (!parsed) throw std::runtime_error("directory_url: " + error);
    return std::make_unique<RedisClient>(loop, *parsed);
}

RedisClient::RedisClient(EventLoop& loop, const RedisUrl& url, Options options)
    : _loop(loop), _options(options), _commands(loop, url, "commands", options), _subscriptions(loop, url, "subscriptions", options)
{
    _commands.OnUp([this] {
        for (auto& onReady : _onReady) onReady();
    });
    _subscriptions.OnUp([this] {
        _confirmed.clear();
        if (_channels.empty()) return;
        std::vector<std::string> args{"SUBSCRIBE"};
        for (const auto& [channel, listener] : _channels) args.push_back(channel);
        _subscriptions.SendSubscription(args);
    });
    _subscriptions.OnPush([this](const RedisReply& r) { OnPush(r); });
}

RedisClient::~RedisClient()
{
    if (_heartbeat) _loop.Cancel(_heartbeat);
}

void RedisClient::Start()
{
    _commands.Start();
    _subscriptions.Start();
    if (!_heartbeat) _heartbeat = _loop.At(EventLoop::Now() + _options.heartbeat, [this] { Heartbeat(); });
}

void RedisClient::Heartbeat()
{
    const double now = EventLoop::Now();
    _heartbeat = _loop.At(now + _options.heartbeat, [this] { Heartbeat(); });
    if (_pingSent > 0) {
        if (now - _pingSent < _options.answerTimeout) return;
        _pingSent = 0;
        const std::string why = "no answer to a PING within " + std::to_string(_options.answerTimeout) + " s";
        _commands.Drop(why);
        _subscriptions.Drop(why);
        return;
    }
    if (!_commands.Up()) return;
    _pingSent = now;
    _commands.Send({"PING"}, [this, sent = now](const RedisReply&) {
        if (_pingSent == sent) _pingSent = 0;  // an answer, or the link went: either way not frozen
    });
}

void RedisClient::Command(const std::vector<std::string>& args, Reply onReply) { _commands.Send(args, std::move(onReply)); }

void RedisClient::Subscribe(const std::string& channel, Message onMessage, std::function<void()> onSubscribed)
{
    // While the connection is down the channel waits for the next connect.
    const bool fresh = _channels.insert_or_assign(channel, Listener{std::move(onMessage), std::move(onSubscribed)}).second;
    if (fresh) _subscriptions.SendSubscription({"SUBSCRIBE", channel});
}

void RedisClient::Unsubscribe(const std::string& channel)
{
    if (_channels.erase(channel)) _subscriptions.SendSubscription({"UNSUBSCRIBE", channel});
}

void RedisClient::OnPush(const RedisReply& r)
{
    // ["message", channel, payload], or ["subscribe" | "unsubscribe", channel, count].
    if (r.type != RedisReply::Type::Array || r.elements.size() != 3) return;
    const std::string& kind = r.elements[0].text;
    const std::string& channel = r.elements[1].text;
    if (kind == "message") {
        auto it = _channels.find(channel);
        if (it != _channels.end() && it->second.onMessage) it->second.onMessage(channel, r.elements[2].text);
    } else if (kind == "subscribe") {
        auto it = _channels.find(channel);
        if (it == _channels.end()) return;
        _confirmed.insert(channel);
        if (it->second.onSubscribed) it->second.onSubscribed();
    } else if (kind == "unsubscribe") {
        _confirmed.erase(channel);
    }
}

}  // namespace server
