#include "server/realtime/RoomWorkers.h"

#include <thread>

#include "server/directory/InProcessDirectory.h"

namespace server {

RoomWorkers::RoomWorkers(const common::Settings& settings)
{
    // With Redis, each node has its own client of it; without, they share one hub.
    const bool redis = !settings.Get(common::setting::directory_url).empty();
    auto hub = directory::InProcessDirectory::MakeHub();
    const int count = settings.Get(common::setting::room_workers);
    for (int i = 0; i < count; ++i)
        _nodes.push_back(std::make_unique<RoomService>(
            settings, redis ? nullptr : std::make_unique<directory::InProcessDirectory>(hub)));
}

std::unique_ptr<Service> RoomWorkers::Make(const common::Settings& settings)
{
    if (settings.Get(common::setting::room_workers) <= 1) return std::make_unique<RoomService>(settings);
    return std::make_unique<RoomWorkers>(settings);
}

int RoomWorkers::Start(int port)
{
    const int first = _nodes.front()->Start(port);
    // A fixed port puts the others on the ports after it, so a firewall can name them all.
    for (size_t i = 1; i < _nodes.size(); ++i) _nodes[i]->Start(port == 0 ? 0 : port + static_cast<int>(i));
    return first;
}

void RoomWorkers::Run()
{
    std::vector<std::thread> threads;
    for (size_t i = 1; i < _nodes.size(); ++i) threads.emplace_back([node = _nodes[i].get()] { node->Run(); });
    _nodes.front()->Run();
    for (auto& t : threads) t.join();
}

void RoomWorkers::Stop()
{
    for (auto& node : _nodes) node->Stop();
}

}  // namespace server
