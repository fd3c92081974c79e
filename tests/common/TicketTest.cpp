/*
 * Tests that a signed ticket returns its fields and that a change to its text, secret or time
 * makes it invalid.
 */
#include "common/Ticket.h"

#include <gtest/gtest.h>

#include <vector>

using common::SignTicket;
using common::Ticket;
using common::VerifyTicket;

TEST(Ticket, RoundTripAndRefusals)
{
    const std::string secret = "s3cret";
    std::string text = SignTicket({"neko01", true, 1000}, secret);
    auto t = VerifyTicket(text, secret, 999);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->loginId, "neko01");
    EXPECT_TRUE(t->gameMaster);
    EXPECT_EQ(t->expiresAt, 1000);

    // The expiry second itself is already too late: 999 passes and 1000 does not.
    EXPECT_FALSE(VerifyTicket(text, secret, 1000)) << "expired";
    EXPECT_FALSE(VerifyTicket(text, "other", 999)) << "wrong secret";
    std::string forged = text;
    forged.replace(0, 6, "neko02");
    EXPECT_FALSE(VerifyTicket(forged, secret, 999)) << "changed login id";
    std::string promoted = SignTicket({"neko01", false, 1000}, secret);
    // "neko01" fills positions 0 to 5 and the separator 6, so 7 is the flag.
    promoted[7] = '1';
    EXPECT_FALSE(VerifyTicket(promoted, secret, 999)) << "changed gm flag";
    for (const std::string& bad : std::vector<std::string>{"", ":", "a:b:c:d", "x:1:zz:00", std::string(600, 'a')})
        EXPECT_FALSE(VerifyTicket(bad, secret, 0)) << bad;
}
