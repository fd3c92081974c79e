#include "common/SeatToken.h"

#include <gtest/gtest.h>

using common::SignSeat;
using common::VerifySeat;

TEST(SeatToken, HoldsOnlyForItsAccountRoomAndTime)
{
    const std::string secret = "s3cret";
    const std::string token = SignSeat({"neko01", "1.0.5", "den", 3, 1000}, secret);
    EXPECT_EQ(VerifySeat(token, "neko01", "1.0.5", "den", secret, 999), 3);

    struct Case {
        const char* what;
        std::string token, account, version, room, secret;
        int64_t now;
    } refused[] = {
        {"expired", token, "neko01", "1.0.5", "den", secret, 1000},
        {"another account", token, "neko02", "1.0.5", "den", secret, 0},
        {"another version", token, "neko01", "1.0.6", "den", secret, 0},
        {"another room", token, "neko01", "1.0.5", "den2", secret, 0},
        {"another secret", token, "neko01", "1.0.5", "den", "other", 0},
        // The same bytes split otherwise between account and room sign another seat.
        {"shifted names", SignSeat({"neko0", "1.0.5", "1den", 3, 1000}, secret), "neko01", "1.0.5", "den", secret, 0},
        {"number changed", "4" + token.substr(1), "neko01", "1.0.5", "den", secret, 0},
        {"a ticket", "neko01:0:1000:" + std::string(64, '0'), "neko01", "1.0.5", "den", secret, 0},
        {"empty", "", "neko01", "1.0.5", "den", secret, 0},
        {"too long", std::string(common::kMaxSeatToken + 1, '1'), "neko01", "1.0.5", "den", secret, 0},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(VerifySeat(c.token, c.account, c.version, c.room, c.secret, c.now)) << c.what;
}
