// Whose address a request counts under when it came through a proxy.
#include <gtest/gtest.h>

#include "server/webapi/http/ForwardedFor.h"

using server::webapi::ForwardedFor;
using server::webapi::HttpRequest;

TEST(ForwardedFor, OnlyATrustedProxyNamesTheClientAndOnlyWithAnAddress)
{
    const ForwardedFor proxies("127.0.0.1, ::1 10.0.0.5");
    struct Case {
        const char* from;
        std::vector<const char*> headers;  // X-Forwarded-For values
        std::optional<std::string> client;
    } cases[] = {
        {"127.0.0.1", {"203.0.113.7"}, "203.0.113.7"},
        {"::1", {" 2001:DB8::1 "}, "2001:db8::1"},                  // written as the server writes addresses
        {"10.0.0.5", {"198.51.100.1, 203.0.113.8"}, "203.0.113.8"},  // the last hop is the proxy's own
        {"10.0.0.5", {"198.51.100.1", "203.0.113.9"}, "203.0.113.9"},
        {"10.0.0.6", {"203.0.113.7"}, std::nullopt},  // anyone else's header is only a header
        {"127.0.0.1", {}, std::nullopt},
        {"127.0.0.1", {"unknown"}, std::nullopt},
        {"127.0.0.1", {"203.0.113.7:5555"}, std::nullopt},
    };
    for (const auto& c : cases) {
        HttpRequest r;
        r.remoteAddress = c.from;
        for (const char* h : c.headers) r.headers.emplace_back("x-forwarded-for", h);
        EXPECT_EQ(proxies.ClientOf(r), c.client) << c.from << " " << testing::PrintToString(c.headers);
    }
    EXPECT_FALSE(ForwardedFor("").ClientOf(HttpRequest{}));
    EXPECT_THROW(ForwardedFor("127.0.0.1, nginx"), std::runtime_error);
}
