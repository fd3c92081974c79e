#pragma once
// A name for one node of the fleet, new each time it starts: the service and random hex,
// so that a restarted node is never taken for its former self.
#include <string>

namespace server {

std::string NewNodeId(const std::string& service);

}  // namespace server
