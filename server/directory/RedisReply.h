#pragma once
// One reply from Redis, copied out of hiredis so that nothing outside the client sees it.
#include <cstdint>
#include <string>
#include <vector>

namespace server {

struct RedisReply {
    enum class Type : uint8_t { Nil, Integer, String, Status, Error, Array };
    Type type = Type::Nil;
    int64_t integer = 0;
    std::string text;  // of a string, status or error
    std::vector<RedisReply> elements;

    bool IsError() const { return type == Type::Error; }
    bool IsNil() const { return type == Type::Nil; }
    // What a command gets when it never reached Redis or its answer never came back.
    static RedisReply Failure(std::string why)
    {
        RedisReply r;
        r.type = Type::Error;
        r.text = std::move(why);
        return r;
    }
};

}  // namespace server
