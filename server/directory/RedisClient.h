#pragma once
// The services' Redis client, on the service's own loop: one connection for commands and
// one for subscriptions, each reconnecting by itself. Commands take their arguments one by
// one (bound, never a command text made from input). The channels subscribed are
// remembered and subscribed again after a reconnect. Loop thread only.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/Settings.h"
#include "server/directory/EventLoop.h"
#include "server/directory/RedisConnection.h"
#include "server/directory/RedisReply.h"
#include "server/directory/RedisUrl.h"

namespace server {

class RedisClient {
public:
    using Options = RedisConnection::Options;
    using Reply = RedisConnection::Reply;
    using Message = std::function<void(const std::string& channel, const std::string& payload)>;

    RedisClient(EventLoop& loop, const RedisUrl& url, Options options = {});
    ~RedisClient();
    RedisClient(const RedisClient&) = delete;
    RedisClient& operator=(const RedisClient&) = delete;
    // The client of the directory_url setting; null when it is empty (everything stays in
    // process). Throws std::runtime_error for a malformed URL.
    static std::unique_ptr<RedisClient> FromSettings(EventLoop& loop, const common::Settings& settings);
    // Connects (and keeps connecting). Set the callbacks first.
    void Start();

    // An error reply, at once, while the command connection is down.
    void Command(const std::vector<std::string>& args, Reply onReply = {});
    bool Ready() const { return _commands.Up(); }
    // Adds a callback for each time the command connection comes up: the first time, and
    // after a reconnect (Redis may have lost what we wrote before).
    void OnReady(std::function<void()> onReady) { _onReady.push_back(std::move(onReady)); }

    // What is published on the channel goes to onMessage (which replaces an earlier one).
    // onSubscribed, when given, runs each time Redis confirms the subscription (the first
    // time and after every reconnect): what was published while the link was down is lost,
    // so that is when to read again what the messages would have said.
    void Subscribe(const std::string& channel, Message onMessage, std::function<void()> onSubscribed = {});
    void Unsubscribe(const std::string& channel);
    // True once Redis has confirmed the subscription on the live connection: from then on
    // nothing published on the channel is missed (until the connection breaks).
    bool Subscribed(const std::string& channel) const { return _subscriptions.Up() && _confirmed.count(channel) > 0; }

private:
    void OnPush(const RedisReply& reply);
    // Both links go to one Redis: when it stops answering the command link's PINGs, both are
    // dropped and made again.
    void Heartbeat();

    EventLoop& _loop;
    const Options _options;
    RedisConnection _commands, _subscriptions;
    EventLoop::TimerId _heartbeat = 0;
    double _pingSent = 0;  // of the PING not answered yet (0: none)
    struct Listener {
        Message onMessage;
        std::function<void()> onSubscribed;
    };
    std::map<std::string, Listener> _channels;
    std::set<std::string> _confirmed;
    std::vector<std::function<void()>> _onReady;
};

}  // namespace server
