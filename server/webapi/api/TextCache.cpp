#include "server/webapi/api/TextCache.h"

#include <chrono>

namespace server::webapi {

namespace {

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

TextCache::Entry& TextCache::Find(const std::string& key)
{
    std::lock_guard lock(_mutex);
    auto& entry = _entries[key];
    if (!entry) entry = std::make_unique<Entry>();
    return *entry;
}

std::string TextCache::Get(const std::string& key, int64_t maxAgeMs, const std::function<std::string()>& build)
{
    Entry& entry = Find(key);
    auto fresh = [&](std::string& out) {
        std::lock_guard lock(_mutex);
        if (entry.builtAtMs < 0 || NowMs() - entry.builtAtMs >= maxAgeMs) return false;
        out = entry.text;
        return true;
    };
    std::string text;
    if (fresh(text)) return text;
    std::unique_lock building(entry.building, std::try_to_lock);
    if (!building.owns_lock()) {
        {
            std::lock_guard lock(_mutex);
            if (entry.builtAtMs >= 0) return entry.text;  // someone is rebuilding: the old text
        }
        building.lock();
        if (fresh(text)) return text;
    }
    const int64_t started = NowMs();
    text = build();
    std::lock_guard lock(_mutex);
    entry.text = text;
    entry.builtAtMs = started;
    return text;
}

}  // namespace server::webapi
