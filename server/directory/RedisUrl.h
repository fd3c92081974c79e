#pragma once
// Where the directory's Redis is: redis://[:PASSWORD@]HOST:PORT[/DB] or
// unix:///path/to/redis.sock[?db=DB] (the directory_url setting; empty means no Redis).
#include <optional>
#include <string>

namespace server {

struct RedisUrl {
    std::string host;        // empty for a Unix socket
    int port = 6379;
    std::string socketPath;  // empty for TCP
    int database = 0;
    std::string password;    // empty: no AUTH

    // Nothing for a malformed URL; `error` says what is wrong (never the password).
    static std::optional<RedisUrl> Parse(const std::string& url, std::string* error = nullptr);
    // For logs: the address and database, never the password.
    std::string Describe() const;
};

}  // namespace server
