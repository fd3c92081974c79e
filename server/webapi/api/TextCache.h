#pragma once
// Texts that are costly or shared to build (rankings, operator texts), kept for a while.
// One caller rebuilds an old text while the others are served the old one.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server::webapi {

class TextCache {
public:
    // The text under `key`, rebuilt with `build` when it is older than maxAgeMs.
    std::string Get(const std::string& key, int64_t maxAgeMs, const std::function<std::string()>& build);

private:
    struct Entry {
        std::mutex building;
        std::string text;  // guarded by _mutex
        int64_t builtAtMs = -1;
    };
    Entry& Find(const std::string& key);

    std::mutex _mutex;
    std::unordered_map<std::string, std::unique_ptr<Entry>> _entries;
};

}  // namespace server::webapi
