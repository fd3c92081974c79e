#include "server/realtime/BattleChat.h"

namespace server {

namespace {
std::string Key(const std::string& version, const std::string& channel) { return version + '\n' + channel; }
}  // namespace

BattleChat& BattleChat::Process()
{
    static BattleChat t_hub;
    return t_hub;
}

uint64_t BattleChat::Listen(const std::string& version, const std::string& room, Sink sink)
{
    std::lock_guard lock(_mutex);
    const uint64_t handle = _next++;
    const std::string key = Key(version, room);
    _sinks[key][handle] = std::move(sink);
    _keys[handle] = key;
    return handle;
}

void BattleChat::Unlisten(uint64_t handle)
{
    std::lock_guard lock(_mutex);
    auto it = _keys.find(handle);
    if (it == _keys.end()) return;
    auto sinks = _sinks.find(it->second);
    if (sinks != _sinks.end()) {
        sinks->second.erase(handle);
        if (sinks->second.empty()) _sinks.erase(sinks);
    }
    _keys.erase(it);
}

void BattleChat::Heard(const std::string& key, const std::vector<uint8_t>& message)
{
    std::lock_guard lock(_mutex);
    auto it = _sinks.find(key);
    if (it == _sinks.end()) return;
    for (auto& [handle, sink] : it->second) sink(message);
}

}  // namespace server
