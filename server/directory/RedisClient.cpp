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
    : _commands(loop, url, "commands", options), _subscriptions(loop, url, "subscriptions", options)
{
    _commands.OnUp([this] {
        if (_onReady) _onReady();
    });
    _subscriptions.OnUp([this] {
        _confirmed.clear();
        if (_channels.empty()) return;
        std::vector<std::string> args{"SUBSCRIBE"};
        for (const auto& [channel, onMessage] : _channels) args.push_back(channel);
        _subscriptions.SendSubscription(args);
    });
    _subscriptions.OnPush([this](const RedisReply& r) { OnPush(r); });
}

void RedisClient::Start()
{
    _commands.Start();
    _subscriptions.Start();
}

void RedisClient::Command(const std::vector<std::string>& args, Reply onReply) { _commands.Send(args, std::move(onReply)); }

void RedisClient::Subscribe(const std::string& channel, Message onMessage)
{
    // While the connection is down the channel waits for the next connect.
    const bool fresh = _channels.insert_or_assign(channel, std::move(onMessage)).second;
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
        if (it != _channels.end() && it->second) it->second(channel, r.elements[2].text);
    } else if (kind == "subscribe") {
        if (_channels.count(channel)) _confirmed.insert(channel);
    } else if (kind == "unsubscribe") {
        _confirmed.erase(channel);
    }
}

}  // namespace server
