#include "server/directory/NodeLease.h"

#include <cmath>
#include <limits>

#include "common/Log.h"
#include "server/directory/RedisDirectory.h"

namespace server::directory {

NodeLease::NodeLease(RedisClient& redis, const common::Settings& settings, std::string service)
    : _directory(std::make_unique<RedisDirectory>(redis)), _due(std::numeric_limits<double>::infinity())
{
    _self.service = std::move(service);
    _self.address = settings.Get(common::setting::public_host);
    _self.version = settings.Get(common::setting::app_version);
}

NodeLease::~NodeLease() = default;

void NodeLease::Join(int port)
{
    _self.address += ":" + std::to_string(port);
    _self.id = _self.service + ":" + _self.address;
    _directory->Join(_self, [] {});
    _due = EventLoop::Now();
    common::Log::Info(_self.service + ": node " + _self.id + " joined the directory");
}

void NodeLease::Tick(double now, int ccu)
{
    if (now < _due) return;
    _directory->Tick(now, ccu, 0);
    _due = now + 1.0;
}

void NodeLease::Leave()
{
    if (!std::isfinite(_due)) return;
    _directory->Leave();
    _due = std::numeric_limits<double>::infinity();
    common::Log::Info(_self.service + ": node " + _self.id + " left the directory");
}

}  // namespace server::directory
