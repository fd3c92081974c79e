#pragma once
// One session per account across every node of a service. Each hello a node admits is
// claimed in Redis, which gives it a place in one order for the whole fleet (Redis's clock,
// made strictly increasing per account) and tells every node on the service's channel; a
// node that holds an older session of the account ends it (what a node missed while its
// subscription was down it reads from the account's key). Claims that cross (two hellos
// on two nodes at once) are settled by that order alone, whichever message comes first.
// A claim Redis could not take (it was away) is made again once it is back; meanwhile each
// node still keeps one session per account of its own.
#include <string>
#include <unordered_map>
#include <vector>

#include "server/directory/RedisClient.h"
#include "server/realtime/EnetServerHost.h"

namespace server {

class FleetSessions {
public:
    FleetSessions(RedisClient& redis, const std::string& service, std::string node);

    // After the node admitted `peer` for the account.
    void Claim(const std::string& account, PeerId peer);
    // When the peer's session ends here.
    void Release(const std::string& account, PeerId peer);
    // Sessions a newer one on another node has replaced since the last call.
    std::vector<PeerId> TakeReplaced();

private:
    struct Held {
        PeerId peer = 0;
        bool placed = false;      // Redis has answered its claim
        bool unclaimed = false;   // Redis could not take the claim: it is made again on reconnect
        double order = 0;         // its place, once placed
        double newestOther = 0;   // the newest claim of the account by another node heard meanwhile
    };
    void Send(const std::string& account, PeerId peer);
    void OnClaimHeard(const std::string& payload);
    // After the subscription (re)starts: claims published while it was down are read from
    // their keys instead.
    void ReadMissedClaims();
    // Another claim of the account: "place\nnode".
    void Heard(const std::string& account, const std::string& claim);
    void Replace(std::unordered_map<std::string, Held>::iterator it);

    RedisClient& _redis;
    const std::string _channel, _keyPrefix, _node;
    std::unordered_map<std::string, Held> _held;
    std::vector<PeerId> _replaced;
    bool _warned = false;  // that claims cannot be made: once per outage
};

}  // namespace server
