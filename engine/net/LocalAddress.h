#pragma once
// The device's own network address as text, for reports: the first IPv4 address of an
// interface that is up and not the loopback, else the loopback address.
#include <string>

namespace engine::net {

std::string LocalAddress();

}  // namespace engine::net
