#include "server/directory/FleetNodes.h"

#include <chrono>
#include <map>
#include <memory>

#include "server/directory/PollLoop.h"
#include "server/directory/RedisKeys.h"

namespace server::directory {

namespace {

int Number(const std::map<std::string, std::string>& fields, const std::string& key)
{
    auto it = fields.find(key);
    if (it == fields.end()) return 0;
    try {
        return std::stoi(it->second);
    } catch (...) {
        return 0;
    }
}

}  // namespace

std::map<std::string, std::string> HashOf(const RedisReply& reply)
{
    std::map<std::string, std::string> out;
    if (reply.type != RedisReply::Type::Array) return out;
    for (size_t i = 0; i + 1 < reply.elements.size(); i += 2) out[reply.elements[i].text] = reply.elements[i + 1].text;
    return out;
}

void ReadFleetNodes(RedisClient& redis, std::function<void(std::optional<std::vector<Node>>)> done)
{
    using namespace redis_keys;
    const auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    redis.Command({"ZRANGEBYSCORE", kNodes, std::to_string(nowMs), "+inf"}, [&redis, done](const RedisReply& ids) {
        if (ids.type != RedisReply::Type::Array) return done(std::nullopt);
        struct Gathering {
            std::map<std::string, Node> nodes;
            size_t waiting = 0;
            bool failed = false;
        };
        auto g = std::make_shared<Gathering>();
        g->waiting = ids.elements.size();
        if (g->waiting == 0) return done(std::vector<Node>{});
        for (const auto& e : ids.elements) {
            redis.Command({"HGETALL", NodeKey(e.text)}, [g, done, id = e.text](const RedisReply& reply) {
                if (reply.type != RedisReply::Type::Array) g->failed = true;
                auto f = HashOf(reply);
                // An empty hash: its lease ran out between the two answers.
                if (!f.empty()) g->nodes[id] = Node{id, f["service"], f["address"], f["version"], Number(f, "ccu"), Number(f, "rooms")};
                if (--g->waiting > 0) return;
                if (g->failed) return done(std::nullopt);
                std::vector<Node> out;
                for (auto& [key, n] : g->nodes) out.push_back(std::move(n));
                done(std::move(out));
            });
        }
    });
}

FleetReading ReadFleetNodesNow(const common::Settings& settings, double seconds)
{
    FleetReading out;
    PollLoop loop;
    auto redis = RedisClient::FromSettings(loop, settings);
    if (!redis) return out;  // the in-process directory lives and dies with its process
    out.configured = true;
    std::optional<std::optional<std::vector<Node>>> answer;
    redis->OnReady([&] {
        if (!answer) ReadFleetNodes(*redis, [&](auto nodes) { answer = std::move(nodes); });
    });
    redis->Start();
    if (loop.RunUntil([&] { return answer.has_value(); }, seconds) && *answer) {
        out.answered = true;
        out.nodes = std::move(**answer);
    }
    return out;
}

}  // namespace server::directory
