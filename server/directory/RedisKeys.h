#pragma once
// The directory's names in Redis, for the nodes and for the operators' tools that read them.
#include <string>

#include "server/directory/Directory.h"

namespace server::directory::redis_keys {

inline const std::string kPrefix = "pomtaro:dir:";
inline const std::string kNodes = kPrefix + "nodes";  // sorted set: node id by the end of its lease (unix ms)
inline const std::string kLobby = kPrefix + "lobby";  // channel of the lobby's changes
inline const std::string kLeaseMs = std::to_string(static_cast<int>(kLeaseSeconds * 1000));

inline std::string NodeKey(const std::string& id) { return kPrefix + "node:" + id; }
inline std::string RoomsKey(const std::string& id) { return kPrefix + "rooms:" + id; }
inline std::string NameKey(const std::string& roomKey) { return kPrefix + "name:" + roomKey; }

}  // namespace server::directory::redis_keys
