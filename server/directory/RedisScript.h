#pragma once
// A Lua script run by its SHA-1 (EVALSHA), so that its text crosses the link only when
// Redis does not know it yet (the first time, and after a restart). Keys and arguments are
// bound, as every command's.
#include <string>
#include <vector>

#include "server/directory/RedisClient.h"

namespace server {

class RedisScript {
public:
    explicit RedisScript(std::string text);
    void Run(RedisClient& redis, const std::vector<std::string>& keys, const std::vector<std::string>& args,
             RedisClient::Reply onReply) const;
    const std::string& Sha1() const { return _sha1; }

private:
    std::string _text, _sha1;
};

}  // namespace server
