/*
 * Checks how player, ranking and campaign records are read from JSON and held by their managers.
 * Reading is all or nothing: absent members get defaults, but one member of the wrong type fails
 * the whole text. The managers build on this, keeping the record they had when a reply can't be
 * read. Their statics need a manager component in the current engine, and without one they return
 * defaults or false.
 */
#include <gtest/gtest.h>

#include "game/GameBase.h"
#include "game/web/CampaignManager.h"
#include "game/web/UserDataManager.h"

using namespace game;

TEST(UserData, AbsentMembersKeepDefaults)
{
    // wincount is the largest 32-bit unsigned value and must survive whole. The unknown member
    // "extra" is ignored and isn't an error.
    auto u = UserData::FromJson(R"({"player_id":"neko01","wincount":4294967295,"is_gm":1,"extra":[1,2]})");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->player_id, "neko01");
    EXPECT_EQ(u->rate, 1500);
    EXPECT_EQ(u->chara_hash, -1);
    EXPECT_EQ(u->wincount, 4294967295u);
    EXPECT_TRUE(u->IsGM());
    // Only the value 1 marks a GM, so any other number, 2 for instance, does not.
    EXPECT_FALSE(UserData::FromJson(R"({"is_gm":2})")->IsGM());

    // The constructor copies from a pointer, and null gives a record with the defaults.
    UserData copy(&*u);
    EXPECT_EQ(copy.ToJson(), u->ToJson());
    EXPECT_EQ(UserData(nullptr).ToJson(), UserData().ToJson());
    // Compared as exact text, so every member must be written, defaults too, and in this order.
    EXPECT_EQ(UserData().ToJson(),
              R"({"unique_id":0,"player_id":"","nickname":"","todohuken":"","isban":0,"player_point":0,)"
              R"("chara_hash":-1,"chara_type":0,"rate":1500,"wincount":0,"losecount":0,"is_gm":0})");
}

TEST(UserData, WrongTypesAndBrokenJsonFail)
{
    // Covers text that isn't a JSON object, wrong types, null for a string, and numbers that don't
    // fit: 40000 for the rate, a fraction, a negative count. Text after a complete object fails as
    // well.
    for (const char* bad : {"", "{", "[]", "null", R"({"rate":"1500"})", R"({"rate":40000})", R"({"rate":1500.5})",
                            R"({"wincount":-1})", R"({"player_id":5})", R"({"nickname":null})", "{\"a\":1} x"})
        EXPECT_FALSE(UserData::FromJson(bad)) << bad;
    EXPECT_FALSE(UserData::FromJson(std::string(2u << 20, ' ')));
}

TEST(RankingData, ReadsEntriesInOrder)
{
    // The second entry has no rate and gets 1500, the same default as a single record.
    auto r = RankingData::FromJson(R"({"time_stamp":"2031-01-01 00:00:00","user_datas":[{"player_id":"a","rate":2000},{"player_id":"b"}]})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->time_stamp, "2031-01-01 00:00:00");
    ASSERT_EQ(r->user_datas.size(), 2u);
    EXPECT_EQ(r->user_datas[0].rate, 2000);
    EXPECT_EQ(r->user_datas[1].rate, 1500);
    // One bad entry fails the whole ranking, and an object is not accepted in place of the list.
    EXPECT_FALSE(RankingData::FromJson(R"({"user_datas":[{"rate":"x"}]})"));
    EXPECT_FALSE(RankingData::FromJson(R"({"user_datas":{}})"));
}

// Goes through three states in order: no manager, a manager without a record, and a loaded record.
// The first two give the same rate, so callers needn't tell them apart.
TEST(UserDataManager, DefaultsWithoutARecordAndASharedRecord)
{
    Engine engine;
    EXPECT_EQ(UserDataManager::GetCurrentRate(), 1500) << "no manager";
    EXPECT_FALSE(UserDataManager::SetCurrentUserDataFromJson("{}"));
    auto* m = GameObject::Create("UserDataManager")->AddComponent<UserDataManager>();
    EXPECT_EQ(UserDataManager::GetCurrentRate(), 1500) << "no record";
    EXPECT_EQ(UserDataManager::GetCurrentLoginID(), "");
    EXPECT_EQ(UserDataManager::GetCurrentWinCount(), 0u);
    UserDataManager::SetCurrentNickName("x");  // no record: nothing

    ASSERT_TRUE(UserDataManager::SetCurrentUserDataFromJson(R"({"player_id":"neko","nickname":"ねこ","rate":1700})"));
    // This is the manager's own record and not a copy, so adding 16 to 1700 shows up as 1716 in
    // GetCurrentRate.
    auto record = UserDataManager::GetCurrentUserData();
    record->rate += 16;  // battle code changes the record in place
    EXPECT_EQ(UserDataManager::GetCurrentRate(), 1716);
    UserDataManager::SetCurrentNickName("たま");
    EXPECT_EQ(UserDataManager::GetCurrentNickName(), "たま");
    EXPECT_FALSE(UserDataManager::SetCurrentUserDataFromJson("not json"));
    EXPECT_EQ(UserDataManager::GetCurrentLoginID(), "neko") << "a bad reply keeps the record";
    m->Logout();
    EXPECT_EQ(UserDataManager::GetCurrentUserData(), nullptr);
}

TEST(CampaignManager, FailureChangesNothing)
{
    Engine engine;
    EXPECT_FALSE(CampaignManager::SetCurrentCampaignDataFromJson("{}")) << "no manager";
    GameObject::Create("CampaignManager")->AddComponent<CampaignManager>();
    EXPECT_EQ(CampaignManager::GetCurrentCampaignData(), nullptr);
    // A valid reply is accepted even without an id, so callers have to look for -1 to learn that
    // there is no campaign.
    ASSERT_TRUE(CampaignManager::SetCurrentCampaignDataFromJson(R"({"campaign_title":"t"})"));
    EXPECT_EQ(CampaignManager::GetCurrentCampaignData()->campaign_id, -1) << "absent id means no campaign";
    ASSERT_TRUE(CampaignManager::SetCurrentCampaignDataFromJson(
        R"({"campaign_id":7,"campaign_title":"夏","campaign_startDate":"2031-01-01 00:00:00"})"));
    // None of these may disturb campaign 7 loaded above, not even the ones that are valid JSON
    // with one member of the wrong type.
    for (const char* bad : {"", "{", R"({"campaign_id":"7"})", R"({"campaign_url":1})"})
        EXPECT_FALSE(CampaignManager::SetCurrentCampaignDataFromJson(bad)) << bad;
    auto c = CampaignManager::GetCurrentCampaignData();
    EXPECT_EQ(c->campaign_id, 7);
    EXPECT_EQ(c->campaign_title, "夏");
    // Members the reply left out are written as empty strings.
    EXPECT_EQ(CampaignData(c.get()).ToJson(),
              R"({"campaign_id":7,"campaign_title":"夏","campaign_startDate":"2031-01-01 00:00:00",)"
              R"("campaign_endDate":"","campaign_url":""})");
}
