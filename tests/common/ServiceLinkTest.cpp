#include "common/ServiceLink.h"

#include <gtest/gtest.h>

namespace sl = common::link;

TEST(ServiceLink, SignaturesHoldOnlyForTheSameSecretBodyAndTime)
{
    const std::string secret = "s3cret", body = R"({"service":"room","since":0,"kills":[]})";
    const std::string header = sl::SignRequest(secret, body, 1000);
    EXPECT_TRUE(sl::RequestSigned(secret, header, body, 1000));
    EXPECT_TRUE(sl::RequestSigned(secret, header, body, 1000 + sl::kClockSkewSeconds));
    // The allowed age includes its limit: exactly kClockSkewSeconds passes, one second more does
    // not.
    EXPECT_FALSE(sl::RequestSigned(secret, header, body, 1001 + sl::kClockSkewSeconds)) << "too old";
    EXPECT_FALSE(sl::RequestSigned("other", header, body, 1000));
    EXPECT_FALSE(sl::RequestSigned(secret, header, body + " ", 1000)) << "changed body";
    // The header starts with the time in decimal, so dropping four characters removes "1000" and
    // leaves the rest of the signature as it was.
    EXPECT_FALSE(sl::RequestSigned(secret, "1001" + header.substr(4), body, 1000)) << "changed time";
    for (const std::string& bad : {std::string(), std::string(":"), std::string("x:00"), std::string(600, '1')})
        EXPECT_FALSE(sl::RequestSigned(secret, bad, body, 1000)) << bad;

    const std::string reply = R"({"next":3,"more":false,"revoked":[]})";
    const std::string signature = sl::SignReply(secret, header, reply);
    EXPECT_TRUE(sl::ReplySigned(secret, header, signature, reply));
    // The same body signed one second later gives another header, and the old reply no longer
    // fits.
    EXPECT_FALSE(sl::ReplySigned(secret, sl::SignRequest(secret, body, 1001), signature, reply))
        << "an answer stands for its own request only";
}

TEST(ServiceLink, MalformedMessagesAreRefused)
{
    EXPECT_TRUE(sl::DecodeSyncRequest(
        R"({"service":"room","since":4,"kills":[{"id":"a-1","room":"部屋","killer":"","victim":"neko01","at":5}]})"));
    // An empty killer is accepted above, but here an empty victim is refused, as is a killer who
    // is also the victim. Numbers written as strings are not converted.
    for (const char* bad : {
             "", "[]", R"({"service":"","since":0,"kills":[]})", R"({"service":"room","since":-1,"kills":[]})",
             R"({"service":"room","since":0,"kills":[{"id":"a","room":"r","killer":"x","victim":"x","at":1}]})",
             R"({"service":"room","since":0,"kills":[{"id":"a","room":"r","killer":"x","victim":"","at":1}]})",
             R"({"service":"room","since":"0","kills":[]})",
         })
        EXPECT_FALSE(sl::DecodeSyncRequest(bad)) << bad;
    // One kill more than the limit.
    sl::SyncRequest many{"room", 0, std::vector<sl::WitnessedKill>(sl::kMaxKills + 1, {"a", "r", "k", "v", 1})};
    EXPECT_FALSE(sl::DecodeSyncRequest(sl::Encode(many)));
    EXPECT_FALSE(sl::DecodeSyncReply(R"({"next":1,"more":false,"revoked":[{"login":"","up_to":3}]})"));
}

TEST(ServiceLink, ANodesReportReadsBackAndIsBoundedLikeTheRest)
{
    sl::SyncRequest told{"room", 0, {}, {"host:7701", 3, 1, {{"決戦", 16, {"neko01", "tama02"}}}}};
    const auto read = sl::DecodeSyncRequest(sl::Encode(told));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->node.address, "host:7701");
    EXPECT_EQ(read->node.ccu, 3);
    ASSERT_EQ(read->node.rooms.size(), 1u);
    EXPECT_EQ(read->node.rooms[0].members, (std::vector<std::string>{"neko01", "tama02"}));
    EXPECT_TRUE(sl::DecodeSyncRequest(R"({"service":"room","since":0,"kills":[]})")->node.address.empty())
        << "a service that tells nothing";

    auto refused = [](sl::NodeReport node) { return !sl::DecodeSyncRequest(sl::Encode(sl::SyncRequest{"room", 0, {}, node})); };
    EXPECT_TRUE(refused({"h:1", -1, 0, {}}));
    EXPECT_TRUE(refused({"h:1", 0, -1, {}}));
    EXPECT_TRUE(refused({std::string(200, 'h'), 0, 0, {}}));
    EXPECT_TRUE(refused({"h:1", 0, 0, std::vector<sl::NodeRoom>(sl::kMaxReportedRooms + 1)}));
    EXPECT_TRUE(refused({"h:1", 0, 0, {{"r", 16, std::vector<std::string>(sl::kMaxReportedMembers + 1, "m")}}}));
    EXPECT_TRUE(refused({"h:1", 0, 0, {{"r", 16, {""}}}})) << "a member without a name";
    EXPECT_TRUE(refused({"h:1", 0, 0, {{"r\n", 16, {}}}})) << "a control character";
    EXPECT_FALSE(refused({"h:1", 0, 0, std::vector<sl::NodeRoom>(sl::kMaxReportedRooms)}));
}

TEST(ServiceLink, BattleNotesAndTheKillsThatPointAtThemReadWithinTheirBounds)
{
    sl::SyncRequest r{"room", 0, {{"a-1", "部屋", "k", "v", 5, true, "b1", 61'500}}, {}, {}};
    r.battles.push_back({"b1", "部屋", "node:7701", 100, 0, {"k", "v"}, "/d/20270104-b1.pbr"});
    auto back = sl::DecodeSyncRequest(sl::Encode(r));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kills[0].battle, "b1");
    EXPECT_EQ(back->kills[0].battleMs, 61'500);
    ASSERT_EQ(back->battles.size(), 1u);
    EXPECT_EQ(back->battles[0].members, (std::vector<std::string>{"k", "v"}));
    EXPECT_EQ(sl::Encode(*back), sl::Encode(r));
    // A node that knows no battles sends none, and its kills point at none.
    auto old = sl::DecodeSyncRequest(R"({"service":"room","since":0,"kills":[{"id":"a","room":"r","killer":"","victim":"v","at":1}]})");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->kills[0].battle, "");
    for (const char* bad : {
             R"({"service":"room","since":0,"battles":[{"id":"","room":"r","node":"n","start":1,"end":0,"members":[],"file":"f"}]})",
             R"({"service":"room","since":0,"battles":[{"id":"b","room":"r","node":"n","start":5,"end":4,"members":[],"file":"f"}]})",
             R"({"service":"room","since":0,"battles":[{"id":"b","room":"r","node":"n","start":1,"end":0,"members":[""],"file":"f"}]})",
             R"({"service":"room","since":0,"battles":[{"id":"b","room":"r","node":"n","start":1,"end":0,"members":[],"file":"a\nb"}]})",
             R"({"service":"room","since":0,"kills":[{"id":"a","room":"r","killer":"","victim":"v","at":1,"battle_ms":-1}]})",
         })
        EXPECT_FALSE(sl::DecodeSyncRequest(bad)) << bad;
    sl::SyncRequest crowded{"room", 0, {}, {}, std::vector<sl::BattleNote>(sl::kMaxBattles + 1, {"b", "r", "n", 1, 0, {}, "f"})};
    EXPECT_FALSE(sl::DecodeSyncRequest(sl::Encode(crowded)));
    sl::BattleNote big{"b", "r", "n", 1, 0, std::vector<std::string>(sl::kMaxBattleMembers + 1, "m"), "f"};
    EXPECT_FALSE(sl::DecodeSyncRequest(sl::Encode(sl::SyncRequest{"room", 0, {}, {}, {big}})));
}
