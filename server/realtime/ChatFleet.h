#pragma once
// Chat across the nodes of the chat service, through Redis publish/subscribe. A node
// subscribes to a channel's Redis channel while any of its members holds it (counted) and
// hands what arrives there to those members; a text is published as the receiving node
// stamped it (the sender's login ID and game-master flag from its ticket), so every node
// delivers the same bytes. The sender's own node hands a text to its members itself, once
// Redis has taken it, and passes over its own when it comes back: its members need not wait
// for its subscription. Each user's publish limit is one token bucket in Redis for the whole
// fleet, taken and published in one script, on Redis's clock.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/directory/RedisClient.h"

namespace server {

class ChatFleet {
public:
    // A stamped message for the node's members of the channel `key`.
    using Deliver = std::function<void(const std::string& key, const std::vector<uint8_t>& message)>;

    ChatFleet(RedisClient& redis, std::string node, double publishesPerSecond, double burst, Deliver deliver);

    // False while Redis is away: the node then serves its own members alone.
    bool Ready() const { return _redis.Ready(); }
    // A member of this node entered or left the channel.
    void Join(const std::string& key);
    void Leave(const std::string& key);
    // Publishes to every node holding the channel (this one included), if the account's
    // limit allows; `done` says whether it did. Should Redis fail before answering, the
    // node's own members still get the text (the others cannot).
    void Publish(const std::string& account, const std::string& key, const std::vector<uint8_t>& message,
                 std::function<void(bool published)> done);

private:
    std::string ChannelOf(const std::string& key) const { return _channelPrefix + key; }

    RedisClient& _redis;
    const std::string _node, _rate, _burst, _channelPrefix, _bucketPrefix;
    Deliver _deliver;
    std::unordered_map<std::string, int> _members;  // this node's, per channel key
};

}  // namespace server
