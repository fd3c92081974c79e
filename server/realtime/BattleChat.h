#pragma once
// A room's chat lines on their way to its recording. Battle chat goes through the chat
// service, not the room service; when both run in one process (pomtaro-server all) the chat
// service tells this hub of each line it delivers, and the recording of the room whose name
// is the channel's (in the same version) takes it. A chat service in a process of its own
// has no room here, and its lines stay out of the recordings.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>


namespace server {

class BattleChat {
public:
    // The line as the chat service delivers it (an encoded chat::Message).
    using Sink = std::function<void(const std::vector<uint8_t>& message)>;
    // The one hub of this process.
    static BattleChat& Process();

    // From the room service: the lines of `room`'s channel from now on go to `sink` (on the
    // chat service's thread). Returns a handle for Unlisten.
    uint64_t Listen(const std::string& version, const std::string& room, Sink sink);
    void Unlisten(uint64_t handle);
    // From the chat service, for every line it delivers; `key` is its version and channel
    // (version, a line feed, channel).
    void Heard(const std::string& key, const std::vector<uint8_t>& message);

private:
    std::mutex _mutex;
    std::map<std::string, std::map<uint64_t, Sink>> _sinks;  // by version and channel
    std::map<uint64_t, std::string> _keys;                   // by handle
    uint64_t _next = 1;
};

}  // namespace server
