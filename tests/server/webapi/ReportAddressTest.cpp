#include "server/webapi/ReportAddress.h"

#include <gtest/gtest.h>

using server::webapi::WithSeenAddress;

TEST(ReportAddress, TheFromLineCarriesTheAddressTheServerSaw)
{
    struct Case {
        const char* content;
        const char* expected;
    };
    const Case cases[] = {
        {"From   : neko@neko01 IP:192.0.2.2\n\nbody", "From   : neko@neko01 IP:127.0.0.1\n\nbody"},
        {"From   : neko@neko01 IP:192.0.2.2", "From   : neko@neko01 IP:127.0.0.1"},
        {"From   : neko@neko01 IP:", "From   : neko@neko01 IP:127.0.0.1"},
        // A nickname may itself hold " IP:"; the device's own mark is the last one.
        {"From   : a IP:b@neko01 IP:10.0.0.9\nTarget : x", "From   : a IP:b@neko01 IP:127.0.0.1\nTarget : x"},
        // Only the first line is the reporter's; an address further down is the text's own.
        {"From   : neko@neko01\nsee IP:1.2.3.4", "From   : neko@neko01\nsee IP:1.2.3.4"},
        {"no from line IP:1.2.3.4", "no from line IP:1.2.3.4"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(WithSeenAddress(c.content, "127.0.0.1"), c.expected) << c.content;
}
