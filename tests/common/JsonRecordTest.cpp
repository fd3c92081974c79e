/*
 * Tests how records become JSON text and come back: field order, extreme numbers, broken UTF-8,
 * and the strict and lenient ways of reading.
 */
#include "common/JsonRecord.h"

#include <gtest/gtest.h>

#include "common/WebRecords.h"

using namespace common;

TEST(JsonRecord, NestedRecordsWriteInFieldOrderAndReadBack)
{
    RankingData r;
    r.time_stamp = "2031-01-01 00:00:00";
    r.user_datas.resize(2);
    r.user_datas[0].player_id = "aka01";
    // The largest unsigned 32-bit value here and the smallest signed 16-bit value below would both
    // change if they passed through a narrower type or one of the wrong sign.
    r.user_datas[0].wincount = 4294967295u;
    r.user_datas[1].rate = -32768;
    const std::string text = r.ToJson();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind(R"({"time_stamp":"2031-01-01 00:00:00","user_datas":[{"unique_id":0,"player_id":"aka01",)", 0), 0u)
        << text;
    auto back = RankingData::FromJson(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToJson(), text);
    EXPECT_EQ(back->user_datas[1].rate, -32768);

    UserData bad;
    bad.nickname = "\xFF\xFEねこ";
    EXPECT_NE(bad.ToJson().find("\"nickname\":\"\xEF\xBF\xBD\xEF\xBF\xBDねこ\""), std::string::npos)
        << "bytes that are not UTF-8 become U+FFFD instead of failing the record";
}

TEST(JsonRecord, FailuresNameTheMemberAndLeaveTheRecordAlone)
{
    struct Case {
        const char* json;
        std::string error;
    };
    // 2147483648 is one past the signed 32-bit maximum. In the last case a valid title comes
    // before the unknown member, yet the title must stay unchanged.
    const Case cases[] = {
        {R"({"campaign_id":"12"})", "campaign_id must be a 32-bit integer"},
        {R"({"campaign_id":2147483648})", "campaign_id must be a 32-bit integer"},
        {R"({"campaign_url":1})", "campaign_url must be a string"},
        {R"({"campaign_title":"t","campaign_tilte":"typo"})", "unknown member campaign_tilte"},
    };
    for (const auto& c : cases) {
        CampaignData campaign;
        campaign.campaign_title = "before";
        std::string error;
        // The final true makes unknown members an error; the lenient call below leaves it out.
        EXPECT_FALSE(ReadJsonRecord(ParseJsonObject(c.json), campaign, &error, true)) << c.json;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(campaign.campaign_title, "before") << "nothing is read half";
    }
    CampaignData lenient;
    EXPECT_TRUE(ReadJsonRecord(ParseJsonObject(R"({"campaign_id":3,"extra":[1]})"), lenient)) << "the game ignores others";
    EXPECT_EQ(lenient.campaign_id, 3);
    // One negative element refuses the whole record.
    EXPECT_FALSE(PointTableData::FromJson(R"({"chara_release_wincount":[0,-1]})"));
    EXPECT_EQ(PointTableData::FromJson(R"({"chara_release_wincount":[0,20]})")->chara_release_wincount.size(), 2u);
}
