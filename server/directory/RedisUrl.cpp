#include "server/directory/RedisUrl.h"

#include <charconv>

namespace server {

namespace {

constexpr int kMaxDatabase = 1 << 20;
constexpr size_t kMaxUrl = 4096;

std::optional<int> Number(std::string_view text, int low, int high)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<RedisUrl> Fail(std::string* error, const std::string& why)
{
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace

std::optional<RedisUrl> RedisUrl::Parse(const std::string& url, std::string* error)
{
    if (url.size() > kMaxUrl) return Fail(error, "directory URL too long");
    RedisUrl r;
    std::string_view rest(url);
    if (rest.rfind("unix://", 0) == 0) {
        rest.remove_prefix(7);
        const size_t query = rest.find('?');
        r.socketPath = std::string(rest.substr(0, query));
        if (r.socketPath.empty() || r.socketPath[0] != '/') return Fail(error, "a unix:// directory URL needs an absolute socket path");
        if (query != std::string_view::npos) {
            std::string_view q = rest.substr(query + 1);
            if (q.rfind("db=", 0) != 0) return Fail(error, "a unix:// directory URL takes only ?db=N");
            const auto db = Number(q.substr(3), 0, kMaxDatabase);
            if (!db) return Fail(error, "bad database number in the directory URL");
            r.database = *db;
        }
        return r;
    }
    if (rest.rfind("redis://", 0) != 0) return Fail(error, "the directory URL must start with redis:// or unix://");
    rest.remove_prefix(8);
    const size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    if (slash != std::string_view::npos && slash + 1 < rest.size()) {
        const auto db = Number(rest.substr(slash + 1), 0, kMaxDatabase);
        if (!db) return Fail(error, "bad database number in the directory URL");
        r.database = *db;
    }
    const size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        std::string_view userInfo = authority.substr(0, at);
        const size_t colon = userInfo.find(':');
        r.password = std::string(colon == std::string_view::npos ? userInfo : userInfo.substr(colon + 1));
        authority.remove_prefix(at + 1);
    }
    const size_t colon = authority.rfind(':');
    r.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) {
        const auto port = Number(authority.substr(colon + 1), 1, 65535);
        if (!port) return Fail(error, "bad port in the directory URL");
        r.port = *port;
    }
    if (r.host.empty()) return Fail(error, "the directory URL names no host");
    return r;
}

std::string RedisUrl::Describe() const
{
    const std::string where = socketPath.empty() ? host + ":" + std::to_string(port) : socketPath;
    return where + " database " + std::to_string(database);
}

}  // namespace server
