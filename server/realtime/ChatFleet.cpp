#include "server/realtime/ChatFleet.h"

#include "common/WireCodec.h"
#include "server/directory/RedisScript.h"

namespace server {

namespace {

// KEYS[1]: the account's bucket. ARGV: tokens a second, burst, channel, message.
const RedisScript kPublish(R"lua(
local t = redis.call('TIME')
local now = tonumber(t[1]) + tonumber(t[2]) / 1000000
local rate, burst = tonumber(ARGV[1]), tonumber(ARGV[2])
local b = redis.call('HMGET', KEYS[1], 'tokens', 'at')
local tokens = tonumber(b[1]) or burst
local at = tonumber(b[2]) or now
tokens = math.min(burst, tokens + math.max(0, now - at) * rate)
if tokens < 1 then return 0 end
redis.call('HSET', KEYS[1], 'tokens', string.format('%.6f', tokens - 1), 'at', string.format('%.6f', now))
redis.call('EXPIRE', KEYS[1], math.ceil(burst / rate) + 1)
redis.call('PUBLISH', ARGV[3], ARGV[4])
return 1
)lua");

}  // namespace

ChatFleet::ChatFleet(RedisClient& redis, std::string node, double publishesPerSecond, double burst, Deliver deliver)
    : _redis(redis),
      _node(std::move(node)),
      _rate(std::to_string(publishesPerSecond)),
      _burst(std::to_string(burst)),
      _channelPrefix("pomtaro:chat:channel:"),
      _bucketPrefix("pomtaro:chat:publishes:"),
      _deliver(std::move(deliver))
{
}

void ChatFleet::Join(const std::string& key)
{
    if (_members[key]++ > 0) return;
    _redis.Subscribe(ChannelOf(key), [this, key](const std::string&, const std::string& payload) {
        // The sending node NL the message. Only our own nodes publish here; still, nothing
        // larger than a message is passed on.
        const size_t origin = payload.find('\n');
        if (origin == std::string::npos || payload.size() - origin - 1 > common::WireLimits::kMaxMessage) return;
        if (payload.compare(0, origin, _node) == 0) return;  // handed to our members when Redis took it
        _deliver(key, std::vector<uint8_t>(payload.begin() + static_cast<std::ptrdiff_t>(origin) + 1, payload.end()));
    });
}

void ChatFleet::Leave(const std::string& key)
{
    auto it = _members.find(key);
    if (it == _members.end() || --it->second > 0) return;
    _members.erase(it);
    _redis.Unsubscribe(ChannelOf(key));
}

void ChatFleet::Publish(const std::string& account, const std::string& key, const std::vector<uint8_t>& message,
                        std::function<void(bool published)> done)
{
    std::string payload = _node + '\n';
    payload.append(message.begin(), message.end());
    kPublish.Run(_redis, {_bucketPrefix + account}, {_rate, _burst, ChannelOf(key), payload},
                 [this, key, message, done = std::move(done)](const RedisReply& r) {
                     const bool published = r.IsError() || r.integer == 1;
                     if (published) _deliver(key, message);
                     done(published);
                 });
}

}  // namespace server
