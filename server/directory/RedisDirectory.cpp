#include "server/directory/RedisDirectory.h"

#include <chrono>
#include <set>

#include "common/Log.h"
#include "server/directory/FleetNodes.h"
#include "server/directory/RedisKeys.h"

namespace server::directory {

namespace room = common::room;

namespace {

using namespace redis_keys;
constexpr size_t kMaxField = 64 * 1024;
constexpr int kFullReloadEvery = 5;  // renewals; the lobby channel carries the rest

int64_t UnixMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A lobby message: its kind, then each field as <length>:<bytes> (names and records may hold
// any byte).
std::string Pack(char kind, std::initializer_list<std::string> fields)
{
    std::string out(1, kind);
    for (const auto& f : fields) out += std::to_string(f.size()) + ':' + f;
    return out;
}

bool Unpack(const std::string& text, char& kind, std::vector<std::string>& fields, size_t count)
{
    if (text.empty()) return false;
    kind = text[0];
    size_t at = 1;
    while (at < text.size() && fields.size() < count) {
        const size_t colon = text.find(':', at);
        if (colon == std::string::npos || colon == at || colon - at > 6) return false;
        size_t length = 0;
        for (size_t i = at; i < colon; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            length = length * 10 + static_cast<size_t>(text[i] - '0');
        }
        if (length > kMaxField || colon + 1 + length > text.size()) return false;
        fields.push_back(text.substr(colon + 1, length));
        at = colon + 1 + length;
    }
    return at == text.size() && fields.size() == count;
}

std::string Encoded(const room::RoomInfo& info)
{
    const auto bytes = room::Encode(room::RoomList{{info}});
    return std::string(bytes.begin(), bytes.end());
}

std::optional<room::RoomInfo> Decoded(const std::string& text)
{
    auto list = room::Decode<room::RoomList>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (!list || list->rooms.size() != 1) return std::nullopt;
    return std::move(list->rooms.front());
}

}  // namespace

RedisDirectory::RedisDirectory(RedisClient& redis) : _redis(&redis) {}

void RedisDirectory::Join(const Node& self, std::function<void()>)
{
    _self = self;
    _joined = true;
    // A node without rooms (chat) only holds its lease: it needs nobody's rooms.
    if (_self.service == "room")
        _redis->Subscribe(kLobby, [this](const std::string&, const std::string& payload) { OnMessage(payload); });
    _redis->OnReady([this] {
        if (_everReady) {
            // Redis restarted (or the link came back): it may hold nothing of us any more.
            common::Log::Warning("directory: Redis is back; node " + _self.id + " registers again");
            _lost = true;
            // The others register again within a lease too: until then, missing is no sign of death.
            _graceUntil = EventLoop::Now() + kLeaseSeconds;
        }
        _everReady = true;
        Register();
        Refresh(true);
    });
}

bool RedisDirectory::Tick(double now, int ccu, int rooms)
{
    if (!_joined) return false;
    _self.ccu = ccu;
    _self.rooms = rooms;
    if (now >= _nextRenew && _redis->Ready()) {
        Register();
        Refresh(false);
        _nextRenew = now + kRenewSeconds;
    }
    return std::exchange(_lost, false);
}

void RedisDirectory::Register()
{
    const std::string node = NodeKey(_self.id);
    _redis->Command({"HSET", node, "id", _self.id, "service", _self.service, "address", _self.address, "version",
                     _self.version, "ccu", std::to_string(_self.ccu), "rooms", std::to_string(_self.rooms)});
    _redis->Command({"PEXPIRE", node, kLeaseMs});
    _redis->Command({"ZADD", kNodes, std::to_string(UnixMs() + static_cast<int64_t>(kLeaseSeconds * 1000)), _self.id});
    _redis->Command({"PEXPIRE", RoomsKey(_self.id), kLeaseMs});
    for (const auto& [key, own] : _own) {
        // A name whose key is gone (Redis restarted) is claimed again, unless another took it.
        _redis->Command({"PEXPIRE", NameKey(key), kLeaseMs}, [this, key = key](const RedisReply& r) {
            if (!r.IsError() && r.integer == 0) _redis->Command({"SET", NameKey(key), _self.id, "NX", "PX", kLeaseMs});
        });
    }
}

void RedisDirectory::Refresh(bool allRooms)
{
    allRooms |= ++_renewals % kFullReloadEvery == 0;
    _redis->Command({"ZREMRANGEBYSCORE", kNodes, "-inf", "(" + std::to_string(UnixMs())});
    ReadFleetNodes(*_redis, [this, allRooms](std::optional<std::vector<Node>> nodes) {
        if (!nodes) return;  // Redis away: nobody is taken for dead for that
        std::set<std::string> live{_self.id};
        for (const Node& n : *nodes) live.insert(n.id);
        for (auto it = _nodes.begin(); it != _nodes.end();) {
            auto next = std::next(it);
            if (!live.count(it->first) && EventLoop::Now() >= _graceUntil) {
                common::Log::Info("directory: node " + it->first + " is gone; its rooms leave the lobby");
                DropNode(it->first);
            }
            it = next;
        }
        for (Node& n : *nodes) {
            if (n.id == _self.id) continue;
            const bool fresh = !_nodes.count(n.id);
            if (fresh) common::Log::Info("directory: node " + n.id + " (" + n.service + ", " + n.address + ") is in");
            if ((fresh || allRooms) && n.service == "room" && _self.service == "room") LoadRooms(n.id, n.address);
            _nodes[n.id] = std::move(n);
        }
    });
}

void RedisDirectory::LoadRooms(const std::string& node, const std::string& address)
{
    _redis->Command({"HGETALL", RoomsKey(node)}, [this, node, address](const RedisReply& reply) {
        if (reply.IsError()) return;
        std::set<std::string> held;
        for (const auto& [key, record] : HashOf(reply)) {
            const size_t nl = key.find('\n');
            auto info = Decoded(record);
            if (nl == std::string::npos || !info || info->name != key.substr(nl + 1)) continue;
            held.insert(key);
            Put(key.substr(0, nl), ListedRoom{node, address, std::move(*info)});
        }
        if (EventLoop::Now() < _graceUntil) return;  // its rooms may not be published again yet
        std::vector<std::pair<std::string, std::string>> gone;
        for (const auto& [key, m] : _rooms)
            if (m.room.node == node && !held.count(key)) gone.emplace_back(m.version, m.room.info.name);
        for (const auto& [version, name] : gone) Drop(version, name, node);
    });
}

void RedisDirectory::OnMessage(const std::string& payload)
{
    char kind = 0;
    std::vector<std::string> f;
    if (Unpack(payload, kind, f, 4) && kind == 'P') {
        if (f[0] == _self.id) return;
        if (auto info = Decoded(f[3])) Put(f[2], ListedRoom{f[0], f[1], std::move(*info)});
        return;
    }
    f.clear();
    if (Unpack(payload, kind, f, 3) && kind == 'W') {
        if (f[0] != _self.id) Drop(f[1], f[2], f[0]);
        return;
    }
    f.clear();
    if (Unpack(payload, kind, f, 1) && kind == 'L') {
        if (f[0] != _self.id) DropNode(f[0]);
        return;
    }
    common::Log::Warning("directory: a lobby message of no known form was ignored");
}

void RedisDirectory::Put(const std::string& version, ListedRoom listed)
{
    const std::string key = RoomKeyOf(version, listed.info.name);
    const bool other = listed.node != _self.id;
    _rooms[key] = Mirrored{version, listed};
    if (other) _changes.push_back({version, listed.info.name});
}

void RedisDirectory::Drop(const std::string& version, const std::string& name, const std::string& node)
{
    auto it = _rooms.find(RoomKeyOf(version, name));
    if (it == _rooms.end() || it->second.room.node != node) return;
    _rooms.erase(it);
    if (node != _self.id) _changes.push_back({version, name});
}

void RedisDirectory::DropNode(std::string node)  // a copy: it may be the key erased here
{
    _nodes.erase(node);
    std::vector<std::pair<std::string, std::string>> gone;
    for (const auto& [key, m] : _rooms)
        if (m.room.node == node) gone.emplace_back(m.version, m.room.info.name);
    for (const auto& [version, name] : gone) Drop(version, name, node);
}

void RedisDirectory::Leave()
{
    if (!_joined) return;
    _joined = false;
    // Best effort: a node that cannot say goodbye leaves when its lease runs out.
    _redis->Command({"DEL", NodeKey(_self.id), RoomsKey(_self.id)});
    _redis->Command({"ZREM", kNodes, _self.id});
    for (const auto& [key, own] : _own) _redis->Command({"DEL", NameKey(key)});
    _redis->Command({"PUBLISH", kLobby, Pack('L', {_self.id})});
}

void RedisDirectory::Claim(const std::string& version, const std::string& name, std::function<void(bool)> done)
{
    if (!_redis->Ready()) return done(true);  // Redis away: the room is made here, claimed once it is back
    const std::string key = NameKey(RoomKeyOf(version, name));
    _redis->Command({"SET", key, _self.id, "NX", "PX", kLeaseMs}, [this, key, done](const RedisReply& r) {
        if (!r.IsNil()) return done(true);  // set, or Redis failed meanwhile
        _redis->Command({"GET", key}, [this, done](const RedisReply& held) { done(held.text == _self.id); });
    });
}

void RedisDirectory::Publish(const std::string& version, const room::RoomInfo& info)
{
    const std::string key = RoomKeyOf(version, info.name);
    _own[key] = {version, info};
    _rooms[key] = Mirrored{version, ListedRoom{_self.id, _self.address, info}};
    const std::string record = Encoded(info);
    _redis->Command({"HSET", RoomsKey(_self.id), key, record});
    _redis->Command({"PEXPIRE", RoomsKey(_self.id), kLeaseMs});
    _redis->Command({"PUBLISH", kLobby, Pack('P', {_self.id, _self.address, version, record})});
}

void RedisDirectory::Withdraw(const std::string& version, const std::string& name)
{
    const std::string key = RoomKeyOf(version, name);
    const bool listed = _own.erase(key) > 0;
    Drop(version, name, _self.id);
    _redis->Command({"DEL", NameKey(key)});
    if (!listed) return;
    _redis->Command({"HDEL", RoomsKey(_self.id), key});
    _redis->Command({"PUBLISH", kLobby, Pack('W', {_self.id, version, name})});
}

void RedisDirectory::Placed(const std::string& node)
{
    if (auto it = _nodes.find(node); it != _nodes.end()) ++it->second.ccu;
}

std::vector<Node> RedisDirectory::Nodes() const
{
    std::vector<Node> out{_self};
    for (const auto& [id, n] : _nodes)
        if (id != _self.id) out.push_back(n);
    return out;
}

std::vector<room::RoomInfo> RedisDirectory::Rooms(const std::string& version) const
{
    std::vector<room::RoomInfo> out;
    for (auto it = _rooms.lower_bound(version + '\n'); it != _rooms.end() && it->second.version == version; ++it) {
        if (out.size() >= common::WireLimits::kMaxList) break;
        out.push_back(it->second.room.info);
    }
    return out;
}

std::optional<ListedRoom> RedisDirectory::Find(const std::string& version, const std::string& name) const
{
    auto it = _rooms.find(RoomKeyOf(version, name));
    if (it == _rooms.end()) return std::nullopt;
    return it->second.room;
}

std::vector<RoomChange> RedisDirectory::TakeChanges() { return std::exchange(_changes, {}); }

}  // namespace server::directory
