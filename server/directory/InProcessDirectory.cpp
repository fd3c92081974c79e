#include "server/directory/InProcessDirectory.h"

#include <chrono>

#include "common/Log.h"

namespace server::directory {

namespace {

double SteadyNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

class InProcessDirectory::Hub {
public:
    struct Member {
        Node node;
        double leaseEnd = 0;
        std::function<void()> wake;
        std::vector<RoomChange> changes;  // other nodes' lobby changes this node has not taken
    };
    struct Entry {
        std::string version, node;
        std::optional<common::room::RoomInfo> info;  // none: claimed, not created yet
    };

    mutable std::mutex lock;
    std::map<std::string, Member> members;
    std::map<std::string, Entry> rooms;  // by KeyOf: a version's rooms together, in name order

    // Tells every node but `from` that a room changed.
    void Tell(const std::string& from, const std::string& version, const std::string& name)
    {
        for (auto& [id, m] : members) {
            if (id == from) continue;
            const bool idle = m.changes.empty();
            m.changes.push_back({version, name});
            if (idle && m.wake) m.wake();
        }
    }

    // Drops a node and its rooms, and tells the others.
    void Remove(std::string id)  // a copy: it may be the key erased here
    {
        members.erase(id);
        for (auto it = rooms.begin(); it != rooms.end();) {
            if (it->second.node != id) {
                ++it;
                continue;
            }
            if (it->second.info) Tell(id, it->second.version, it->second.info->name);
            it = rooms.erase(it);
        }
    }

    void Expire(double now)
    {
        for (auto it = members.begin(); it != members.end();) {
            auto next = std::next(it);
            if (it->second.leaseEnd < now) {
                common::Log::Warning("directory: node " + it->first + "'s lease ran out; its rooms leave the lobby");
                Remove(it->first);
            }
            it = next;
        }
    }
};

std::shared_ptr<InProcessDirectory::Hub> InProcessDirectory::MakeHub() { return std::make_shared<Hub>(); }

InProcessDirectory::InProcessDirectory(std::shared_ptr<Hub> hub) : _hub(std::move(hub)) {}

InProcessDirectory::~InProcessDirectory() { Leave(); }

void InProcessDirectory::Join(const Node& self, std::function<void()> wake)
{
    std::lock_guard g(_hub->lock);
    _id = self.id;
    _self = self;
    _wake = std::move(wake);
    auto& m = _hub->members[_id];
    m.node = self;
    m.leaseEnd = SteadyNow() + kLeaseSeconds;
    m.wake = _wake;
    _nextRenew = SteadyNow() + kRenewSeconds;
}

bool InProcessDirectory::Tick(double, int ccu, int rooms)
{
    if (_id.empty()) return false;
    const double now = SteadyNow();
    std::lock_guard g(_hub->lock);
    auto it = _hub->members.find(_id);
    const bool lost = it == _hub->members.end();
    if (lost) {
        // Its lease ran out while its loop stalled: it registers again, as after a Redis restart.
        it = _hub->members.emplace(_id, Hub::Member{_self, 0, _wake, {}}).first;
        _nextRenew = now;
    }
    // Figures at once, so that placement in this process follows the load as it moves.
    it->second.node.ccu = ccu;
    it->second.node.rooms = rooms;
    if (now < _nextRenew) return false;
    it->second.leaseEnd = now + kLeaseSeconds;
    _nextRenew = now + kRenewSeconds;
    _hub->Expire(now);
    return lost;
}

void InProcessDirectory::Leave()
{
    if (_id.empty()) return;
    std::lock_guard g(_hub->lock);
    _hub->Remove(_id);
    _id.clear();
}

void InProcessDirectory::Claim(const std::string& version, const std::string& name, std::function<void(bool)> done)
{
    bool claimed = false;
    {
        std::lock_guard g(_hub->lock);
        auto [it, fresh] = _hub->rooms.try_emplace(RoomKeyOf(version, name), Hub::Entry{version, _id, std::nullopt});
        claimed = fresh || it->second.node == _id;
    }
    done(claimed);
}

void InProcessDirectory::Publish(const std::string& version, const common::room::RoomInfo& info)
{
    std::lock_guard g(_hub->lock);
    auto& entry = _hub->rooms[RoomKeyOf(version, info.name)];
    if (!entry.node.empty() && entry.node != _id) return;  // never over another node's room
    entry = Hub::Entry{version, _id, info};
    _hub->Tell(_id, version, info.name);
}

void InProcessDirectory::Withdraw(const std::string& version, const std::string& name)
{
    std::lock_guard g(_hub->lock);
    auto it = _hub->rooms.find(RoomKeyOf(version, name));
    if (it == _hub->rooms.end() || it->second.node != _id) return;
    const bool listed = it->second.info.has_value();
    _hub->rooms.erase(it);
    if (listed) _hub->Tell(_id, version, name);
}

void InProcessDirectory::Placed(const std::string& node)
{
    std::lock_guard g(_hub->lock);
    if (auto it = _hub->members.find(node); it != _hub->members.end()) ++it->second.node.ccu;
}

std::vector<Node> InProcessDirectory::Nodes() const
{
    std::lock_guard g(_hub->lock);
    std::vector<Node> out;
    for (const auto& [id, m] : _hub->members) out.push_back(m.node);
    return out;
}

std::vector<common::room::RoomInfo> InProcessDirectory::Rooms(const std::string& version) const
{
    std::lock_guard g(_hub->lock);
    std::vector<common::room::RoomInfo> out;
    const std::string prefix = version + '\n';
    for (auto it = _hub->rooms.lower_bound(prefix); it != _hub->rooms.end() && it->second.version == version; ++it) {
        if (out.size() >= common::WireLimits::kMaxList) break;
        if (it->second.info) out.push_back(*it->second.info);
    }
    return out;
}

std::optional<ListedRoom> InProcessDirectory::Find(const std::string& version, const std::string& name) const
{
    std::lock_guard g(_hub->lock);
    auto it = _hub->rooms.find(RoomKeyOf(version, name));
    if (it == _hub->rooms.end() || !it->second.info) return std::nullopt;
    auto node = _hub->members.find(it->second.node);
    return ListedRoom{it->second.node, node == _hub->members.end() ? "" : node->second.node.address, *it->second.info};
}

std::vector<RoomChange> InProcessDirectory::TakeChanges()
{
    std::lock_guard g(_hub->lock);
    auto it = _hub->members.find(_id);
    if (it == _hub->members.end()) return {};
    return std::exchange(it->second.changes, {});
}

}  // namespace server::directory
