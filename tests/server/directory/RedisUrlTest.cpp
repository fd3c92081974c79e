#include "server/directory/RedisUrl.h"

#include <gtest/gtest.h>

using server::RedisUrl;

TEST(RedisUrl, ReadsTcpAndUnixSocketForms)
{
    struct Case {
        const char* url;
        const char* host;
        int port;
        const char* socket;
        int database;
        const char* password;
    };
    const Case cases[] = {
        {"redis://127.0.0.1:6380/2", "127.0.0.1", 6380, "", 2, ""},
        {"redis://cache.internal", "cache.internal", 6379, "", 0, ""},
        {"redis://cache.internal:7000/", "cache.internal", 7000, "", 0, ""},
        {"redis://:s3cret@10.0.0.5:6379/1", "10.0.0.5", 6379, "", 1, "s3cret"},
        {"redis://user:pa:ss@h:1/0", "h", 1, "", 0, "pa:ss"},
        {"unix:///run/redis/redis.sock", "", 6379, "/run/redis/redis.sock", 0, ""},
        {"unix:///tmp/r.sock?db=5", "", 6379, "/tmp/r.sock", 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::string error;
        const auto r = RedisUrl::Parse(c.url, &error);
        ASSERT_TRUE(r) << error;
        EXPECT_EQ(r->host, c.host);
        EXPECT_EQ(r->socketPath, c.socket);
        EXPECT_EQ(r->database, c.database);
        EXPECT_EQ(r->password, c.password);
        if (r->socketPath.empty()) EXPECT_EQ(r->port, c.port);
    }
}

TEST(RedisUrl, RefusesMalformedOnesWithoutShowingThePassword)
{
    const char* bad[] = {
        "",
        "http://127.0.0.1:6379",
        "redis://",
        "redis://:pw@:6379/0",
        "redis://host:0/0",
        "redis://host:65536/0",
        "redis://host:12ab/0",
        "redis://host:6379/x",
        "redis://host:6379/-1",
        "unix://relative.sock",
        "unix:///tmp/r.sock?database=1",
        "unix:///tmp/r.sock?db=",
    };
    for (const char* url : bad) {
        SCOPED_TRACE(url);
        std::string error;
        EXPECT_FALSE(RedisUrl::Parse(url, &error));
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_FALSE(RedisUrl::Parse("redis://:hunter2@host:99999/0", &error));
    EXPECT_EQ(error.find("hunter2"), std::string::npos);
    EXPECT_EQ(RedisUrl::Parse("redis://:hunter2@host:6379/0")->Describe().find("hunter2"), std::string::npos);
}
