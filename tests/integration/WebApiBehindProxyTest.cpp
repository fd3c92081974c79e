// The web API behind nginx: the per-address limits count the client a trusted proxy names.
#include <gtest/gtest.h>

#include "tests/integration/WebApiTestServer.h"

using namespace webapi_test;

TEST(WebApiBehindProxy, TheLimitsCountTheClientATrustedProxyNames)
{
    Server server({{"webapi_logins_per_minute", "0"}, {"webapi_accounts_per_hour", "1"},
                   {"webapi_trusted_proxies", "127.0.0.9"}});
    auto login = [&](const std::string& id, const std::string& forwarded, const std::string& from) {
        const std::string body = "userid=" + id + "&password=pw-x&" + kKeyField;
        return RawHttp(server.Port(),
                       "POST /Pomtaro/login.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                       "Content-Type: application/x-www-form-urlencoded\r\nX-Forwarded-For: " +
                           forwarded + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body,
                       from)
            .body;
    };
    EXPECT_EQ(login("fwd01", "203.0.113.1", "127.0.0.9"), "newIDcreate");
    EXPECT_EQ(login("fwd02", "203.0.113.1", "127.0.0.9"), "error");
    EXPECT_EQ(login("fwd03", "203.0.113.1, 203.0.113.2", "127.0.0.9"), "newIDcreate");
    // From an address that is no trusted proxy, the header changes nothing.
    EXPECT_EQ(login("fwd04", "203.0.113.3", "127.0.0.10"), "newIDcreate");
    EXPECT_EQ(login("fwd05", "203.0.113.4", "127.0.0.10"), "error");
}
