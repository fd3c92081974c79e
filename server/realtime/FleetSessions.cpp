#include "server/realtime/FleetSessions.h"

#include <algorithm>
#include <cstdlib>

#include "common/Log.h"
#include "server/directory/RedisScript.h"

namespace server {

namespace {

// KEYS[1]: the account's last claim ("place\nnode"). ARGV: channel, node, account, seconds
// to keep it.
// The place is Redis's clock in microseconds, after the account's last place whatever the
// clock does (a restarted Redis has lost the key, but its clock has gone on).
const RedisScript kClaim(R"lua(
local t = redis.call('TIME')
local place = tonumber(t[1]) * 1000000 + tonumber(t[2])
local last = tonumber(string.match(redis.call('GET', KEYS[1]) or '0', '^%d+'))
if place <= last then place = last + 1 end
local text = string.format('%.0f', place)
redis.call('SET', KEYS[1], text .. '\n' .. ARGV[2], 'EX', ARGV[4])
redis.call('PUBLISH', ARGV[1], text .. '\n' .. ARGV[2] .. '\n' .. ARGV[3])
return text
)lua");

// Longer than any ticket lives.
constexpr const char* kKeepSeconds = "86400";

}  // namespace

FleetSessions::FleetSessions(RedisClient& redis, const std::string& service, std::string node)
    : _redis(redis),
      _channel("pomtaro:" + service + ":sessions"),
      _keyPrefix("pomtaro:" + service + ":session:"),
      _node(std::move(node))
{
    _redis.Subscribe(
        _channel, [this](const std::string&, const std::string& payload) { OnClaimHeard(payload); },
        [this] { ReadMissedClaims(); });
    _redis.OnReady([this] {
        for (auto& [account, h] : _held)
            if (h.unclaimed) {
                h.unclaimed = h.placed = false;
                Send(account, h.peer);
            }
    });
}

void FleetSessions::Claim(const std::string& account, PeerId peer)
{
    _held[account] = Held{peer};
    Send(account, peer);
}

void FleetSessions::Send(const std::string& account, PeerId peer)
{
    kClaim.Run(_redis, {_keyPrefix + account}, {_channel, _node, account, kKeepSeconds},
               [this, account, peer](const RedisReply& r) {
                       auto it = _held.find(account);
                       if (it == _held.end() || it->second.peer != peer) return;  // gone or replaced here
                       Held& h = it->second;
                       h.placed = true;
                       h.unclaimed = r.IsError();
                       if (h.unclaimed) {
                           // Claimed again once Redis is back, it takes its place then.
                           if (!_warned)
                               common::Log::Warning("directory: new sessions are known to this node only until Redis is back: " + r.text);
                           _warned = true;
                           return;
                       }
                       _warned = false;
                       h.order = std::strtod(r.text.c_str(), nullptr);
                       if (h.newestOther > h.order) Replace(it);
                   });
}

void FleetSessions::Release(const std::string& account, PeerId peer)
{
    auto it = _held.find(account);
    if (it != _held.end() && it->second.peer == peer) _held.erase(it);
}

std::vector<PeerId> FleetSessions::TakeReplaced()
{
    std::vector<PeerId> out;
    out.swap(_replaced);
    return out;
}

void FleetSessions::ReadMissedClaims()
{
    for (const auto& [account, h] : _held)
        _redis.Command({"GET", _keyPrefix + account}, [this, account = account](const RedisReply& r) {
            if (r.type == RedisReply::Type::String) Heard(account, r.text);
        });
}

void FleetSessions::OnClaimHeard(const std::string& payload)
{
    // place \n node \n account (the account last: it is the only part from outside)
    const size_t a = payload.find('\n');
    const size_t b = a == std::string::npos ? a : payload.find('\n', a + 1);
    if (b == std::string::npos) return;
    Heard(payload.substr(b + 1), payload.substr(0, b));
}

void FleetSessions::Heard(const std::string& account, const std::string& claim)
{
    // place \n node
    const size_t a = claim.find('\n');
    if (a == std::string::npos) return;
    if (claim.compare(a + 1, std::string::npos, _node) == 0) return;  // ours: settled when it was admitted
    auto it = _held.find(account);
    if (it == _held.end()) return;
    const double place = std::strtod(claim.c_str(), nullptr);
    Held& h = it->second;
    if (h.unclaimed) return;  // its claim, made again, is the newer
    if (!h.placed) {
        h.newestOther = std::max(h.newestOther, place);
        return;
    }
    if (place > h.order) Replace(it);
}

void FleetSessions::Replace(std::unordered_map<std::string, Held>::iterator it)
{
    common::Log::Info("directory: " + it->first + " began a newer session on another node; this one ends");
    _replaced.push_back(it->second.peer);
    _held.erase(it);
}

}  // namespace server
