// Who gets onto the room and chat services, when the web API is away and when peers
// misbehave before they have shown a ticket.
#include <gtest/gtest.h>

#include "tests/integration/GameClient.h"
#include "tests/integration/RawRoomPeer.h"
#include "tests/integration/WebApiTestServer.h"

using namespace testing_support;

namespace {
constexpr const char* kVersion = "1.0.5";
}

TEST(Admission, HellosWaitForTheFirstAnswerOfTheWebApiSoABanHoldsWhileItIsDown)
{
    webapi_test::Server web;
    const std::string cookie = webapi_test::RawLogin(web, "bad11", "pw-bad");
    const std::string banned = webapi_test::RawTicket(web, cookie);
    ASSERT_EQ(web.Admin({"ban", "bad11", "2099-01-01 00:00:00"}), 0);
    web.Kill();

    // Started while the web API is down: nobody is let in, neither the banned nor the honest.
    ServerProcess room("room", LinkedTo(web));
    RawRoomPeer bad(room.Address(), "bad11", {}, kVersion, banned);
    RawRoomPeer honest(room.Address(), "neko11", {}, kVersion, SignedTicket("neko11"));
    auto pump = [&] {
        bad.Pump();
        honest.Pump();
    };
    PumpUntil(pump, [] { return false; }, 2.5);
    EXPECT_FALSE(bad.welcomed);
    EXPECT_FALSE(honest.welcomed);
    EXPECT_FALSE(bad.refused || honest.refused) << "held, not refused";

    // Once it answers, the ban is known before any held hello is read.
    web.Restart();
    ASSERT_TRUE(PumpUntil(pump, [&] { return bad.refused && honest.welcomed; }));
    EXPECT_EQ(bad.refused, common::room::Reason::BadTicket);
    EXPECT_FALSE(bad.welcomed);
}
