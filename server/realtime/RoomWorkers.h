#pragma once
// room_workers room nodes in one process: each a RoomService with its own loop, thread and
// port, all over one directory (in process, or Redis when directory_url is set), so that
// one lobby spans them and a room goes to the least-loaded of them. Its port is the first node's, the one players connect to.
#include <memory>
#include <vector>

#include "server/Service.h"
#include "server/realtime/RoomService.h"

namespace server {

class RoomWorkers : public Service {
public:
    explicit RoomWorkers(const common::Settings& settings);
    const char* Name() const override { return "room"; }
    int Start(int port) override;
    void Run() override;
    void Stop() override;

    // A room service of settings.room_workers nodes (the plain RoomService for one).
    static std::unique_ptr<Service> Make(const common::Settings& settings);

    // The nodes, for a caller that runs each on a thread of its own instead of Run (the
    // relay benchmark, which reads each thread's CPU). The first is the lobby-facing one.
    size_t Count() const { return _nodes.size(); }
    RoomService& Node(size_t i) { return *_nodes[i]; }

private:
    std::vector<std::unique_ptr<RoomService>> _nodes;
};

}  // namespace server
