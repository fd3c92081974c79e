#pragma once
// The directory in this process's memory: the embedded default, and the several room loops
// of one process (room_workers). One Hub holds it for every loop, under a lock; each node
// has a view of its own. Leases run as they do in Redis, so that a loop that stops renewing
// leaves the lobby the same way a dead process does.
#include <map>
#include <memory>
#include <mutex>

#include "server/directory/Directory.h"

namespace server::directory {

class InProcessDirectory final : public Directory {
public:
    class Hub;
    static std::shared_ptr<Hub> MakeHub();
    explicit InProcessDirectory(std::shared_ptr<Hub> hub);
    ~InProcessDirectory() override;

    void Join(const Node& self, std::function<void()> wake) override;
    bool Tick(double now, int ccu, int rooms) override;
    void Leave() override;
    void Claim(const std::string& version, const std::string& name, std::function<void(bool)> done) override;
    void Publish(const std::string& version, const common::room::RoomInfo& info) override;
    void Withdraw(const std::string& version, const std::string& name) override;
    void Placed(const std::string& node) override;
    std::vector<Node> Nodes() const override;
    std::vector<common::room::RoomInfo> Rooms(const std::string& version) const override;
    std::optional<ListedRoom> Find(const std::string& version, const std::string& name) const override;
    std::vector<RoomChange> TakeChanges() override;

private:
    std::shared_ptr<Hub> _hub;
    std::string _id;  // empty until joined
    Node _self;
    std::function<void()> _wake;
    double _nextRenew = 0;
};

}  // namespace server::directory
