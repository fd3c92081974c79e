// The profile popups and the rankings against the real services, used through the lobby's
// interface by a headless client: the nickname once a day (the client's rule and the web
// API's), a locked character refused on both sides, and both rankings with shared places
// and the 50-place cut, from records in the web API's store.
#include <gtest/gtest.h>

#include <ctime>

#include "common/TimeText.h"
#include "common/WebApi.h"
#include "game/debug/UiDriver.h"
#include "game/save/SaveDataManager.h"
#include "game/ui/PopupCharacterChange.h"
#include "game/ui/PopupManager.h"
#include "game/ui/PopupPlayerInfo.h"
#include "game/ui/RankingPopup.h"
#include "server/webapi/store/SqliteConnection.h"
#include "server/webapi/store/SqliteStore.h"
#include "tests/integration/GameClient.h"
#include "tests/integration/WebApiTestServer.h"

using namespace game;
using testing_support::GameClient;
using testing_support::GameServers;

namespace {

constexpr std::time_t kDay = 24 * 60 * 60;

// The account's record as the operator tool prints it.
std::string Record(const GameServers& s, const std::string& id)
{
    std::string out;
    EXPECT_EQ(s.web->Admin({"player", id}, &out), 0);
    return out;
}

void SetLastNameChange(GameClient& c, std::time_t when)
{
    c.Do([when] {
        SaveDataManager::GetCurrentSaveData()->lastNameChangeDate = when ? common::FormatLocalTime(when) : "";
    });
}

// Writes accounts straight into the web API's store, as if they had played.
void SeedAccounts(const GameServers& s, const std::vector<std::pair<uint32_t, int16_t>>& winsAndRates)
{
    server::webapi::SqliteConnection db(server::webapi::SqliteStore::DatabaseFile(s.web->DataDir()));
    int n = 0;
    for (auto [wins, rate] : winsAndRates) {
        auto st = db.Prepare(
            "INSERT INTO users(player_id, pw_hash, nickname, wincount, losecount, rate, chara_type, created_at) "
            "VALUES(?, 'x', ?, ?, ?, ?, ?, 1)");
        const std::string id = "seed" + std::to_string(++n);
        st.Bind(id).Bind("しード" + std::to_string(n)).Bind(static_cast<int64_t>(wins)).Bind(int64_t(n % 7)).Bind(rate).Bind(
            int64_t(n % 5));
        ASSERT_EQ(st.Step(), 101 /* SQLITE_DONE */) << db.Error();
    }
}

// The rank texts of the open ranking popup's rows, in list order.
std::vector<std::string> RankTexts()
{
    std::vector<std::string> out;
    for (RankingPopup* p : Engine::Current().FindObjectsOfType<RankingPopup>())
        if (RectTransform* content = p->_contentParent.Get())
            for (Transform* row : content->GetTransform()->Children())
                if (auto* node = row->GetGameObject()->GetComponent<PopupNode_Ranking>();
                    node && !row->GetGameObject()->IsDestroyPending())
                    out.push_back(node->_rankNumText->text);
    return out;
}

}  // namespace

TEST(ProfileFlow, ANicknameChangesOncePerDayOnTheClientAndAtTheServer)
{
    GameServers servers;
    GameClient c(servers.ClientSettings());
    ASSERT_TRUE(c.LogIn("tama01", "pw-tama"));
    ASSERT_TRUE(c.Click("ButtonOption"));
    ASSERT_TRUE(c.Click("ButtonNameChange"));
    ASSERT_TRUE(c.WaitPopup("ニックネーム変更"));
    ASSERT_TRUE(c.Type("InputNickName", "とら"));

    // 23 h 59 min after the last change: the client refuses and sends nothing.
    SetLastNameChange(c, std::time(nullptr) - kDay + 60);
    ASSERT_TRUE(c.Click("ButtonYES"));  // the popup stays open until the answer
    ASSERT_TRUE(c.WaitPopup("名前の変更は24時間に一度可能です。"));
    ASSERT_TRUE(c.ClosePopup());
    EXPECT_EQ(Record(servers, "tama01").find("とら"), std::string::npos);

    // 24 h after: sent, stored, and the save record remembers the time.
    SetLastNameChange(c, std::time(nullptr) - kDay);
    ASSERT_TRUE(c.Click("ButtonYES"));  // the popup stays open until the answer
    ASSERT_TRUE(c.WaitPopup("ニックネームをとらに変更しました。"));
    ASSERT_TRUE(c.ClosePopup());
    EXPECT_NE(Record(servers, "tama01").find("\"nickname\":\"とら\""), std::string::npos) << Record(servers, "tama01");
    const std::string saved = c.Do([] { return SaveDataManager::GetCurrentSaveData()->lastNameChangeDate; });
    auto at = common::ParseLocalTime(saved);
    ASSERT_TRUE(at) << saved;
    EXPECT_LE(std::abs(*at - std::time(nullptr)), 60);

    // A client that forgot its last change still meets the web API's rule.
    SetLastNameChange(c, 0);
    ASSERT_TRUE(c.Click("ButtonNameChange"));
    ASSERT_TRUE(c.Type("InputNickName", "みけ"));
    ASSERT_TRUE(c.Click("ButtonYES"));  // the popup stays open until the answer
    ASSERT_TRUE(c.WaitPopup("ニックネーム変更エラー : "));
    EXPECT_NE(Record(servers, "tama01").find("\"nickname\":\"とら\""), std::string::npos);
}

TEST(ProfileFlow, ALockedCharacterIsRefusedByThePopupAndByTheWebApi)
{
    GameServers servers;
    GameClient c(servers.ClientSettings());
    ASSERT_TRUE(c.LogIn("kuro01", "pw-kuro"));
    ASSERT_TRUE(c.Click("ButtonCharacterChange"));
    ASSERT_TRUE(c.WaitPopup("キャラクター変更"));
    // The rows answer once the web API's unlock table is in.
    ASSERT_TRUE(c.WaitFor([] {
        auto open = Engine::Current().FindObjectsOfType<PopupCharacterChange>();
        return !open.empty() && open[0]->Accepting();
    }));
    ASSERT_TRUE(c.WaitFor([] { return UiDriver::Click(UiDriver::FindNear("くろねこ", "PopupNode_Charachange")); }));
    ASSERT_TRUE(c.WaitPopup("使用条件を満たしていません。\n条件:20勝"));
    ASSERT_TRUE(c.ClosePopup());

    // Sent by hand, the web API refuses it as well, and takes it once the kills are there.
    std::string body;
    webapi_test::RawReply login = webapi_test::Post(servers.web->Port(), "/Pomtaro/login.php",
                                                    "userid=kuro02&password=pw-kuro&the_key=test-key");
    size_t at = login.headers.find("pomtaro_session=");
    ASSERT_NE(at, std::string::npos);
    const std::string cookie = login.headers.substr(at, 16 + 32);
    auto change = [&](int type) {
        return webapi_test::Post(servers.web->Port(), common::web_call::UpdateCharacterType.path,
                                 "chara_type=" + std::to_string(type) + "&the_key=test-key", cookie)
            .body;
    };
    EXPECT_EQ(change(1), "error");
    EXPECT_NE(Record(servers, "kuro02").find("\"chara_type\":0"), std::string::npos);
    {
        server::webapi::SqliteConnection db(server::webapi::SqliteStore::DatabaseFile(servers.web->DataDir()));
        ASSERT_TRUE(db.Exec("UPDATE users SET wincount = 20 WHERE player_id = 'kuro02'"));
    }
    EXPECT_EQ(change(1), "ok");
    EXPECT_EQ(change(2), "error") << "あかねこ needs 100 kills";
    EXPECT_NE(Record(servers, "kuro02").find("\"chara_type\":1"), std::string::npos);
}

TEST(ProfileFlow, RankingsShareEqualPlacesAndStopAtTheFiftiethPlace)
{
    GameServers servers;
    // Kills 500, 500, 499, 499, ... in pairs for nine places, then one place each; the
    // 51st different value first appears at entry 60. Rates follow the kills.
    std::vector<std::pair<uint32_t, int16_t>> seeds;
    uint32_t kills = 500;
    for (int i = 0; i < 18; ++i) seeds.push_back({kills - static_cast<uint32_t>(i / 2), 0});
    kills -= 9;
    for (int i = 0; i < 50; ++i) seeds.push_back({kills - static_cast<uint32_t>(i), 0});
    for (auto& [k, r] : seeds) r = static_cast<int16_t>(1500 + k);
    ASSERT_EQ(seeds.size(), 68u);
    SeedAccounts(servers, seeds);

    std::vector<std::string> expected;
    for (int i = 0; i < 18; ++i) expected.push_back(std::to_string(1 + i / 2) + " 位");
    for (int i = 0; i < 41; ++i) expected.push_back(std::to_string(10 + i) + " 位");
    ASSERT_EQ(expected.size(), 59u);

    GameClient c(servers.ClientSettings());
    ASSERT_TRUE(c.LogIn("neko01", "pw-neko"));
    for (auto [button, title] : {std::pair{"ButtonWinRanking", "キル数ランキング"}, {"ButtonRateRanking", "レートランキング"}}) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(c.Click("ButtonRanking"));
        ASSERT_TRUE(c.Click(button));
        ASSERT_TRUE(c.WaitPopup(title));
        ASSERT_TRUE(c.WaitFor([&] { return RankTexts().size() == expected.size(); })) << RankTexts().size();
        EXPECT_EQ(c.Do([] { return RankTexts(); }), expected);
        // The card's places are plain list positions; a player past the list has none.
        EXPECT_EQ(c.Do([] { return RankingPopup::GetWinRankingNumFromPlayerLoginID("seed2"); }), 2);
        EXPECT_EQ(c.Do([] { return RankingPopup::GetRateRankingNumFromPlayerLoginID("nobody"); }), -1);
        ASSERT_TRUE(c.ClosePopup());  // the ranking
        ASSERT_TRUE(c.ClosePopup());  // the choice
    }
}

TEST(ProfileFlow, ACardRefreshesItsRankingPlacesAndFitsThemInside)
{
    GameServers servers;
    SeedAccounts(servers, {{500, 2000}, {499, 1999}, {498, 1998}});
    GameClient c(servers.ClientSettings());
    ASSERT_TRUE(c.LogIn("neko01", "pw-neko"));
    // The snapshot taken at the login is gone stale: here, it knows nobody.
    c.Do([] {
        RankingPopup::t_rateRankingData.reset();
        RankingPopup::t_winRankingData.reset();
        PopupPlayerInfo::Open(true, "seed2", "seed2", 498, 0, 1998, 0);
    });
    auto line = [](const char* name) { return UiDriver::Find(name)->GetComponent<engine::Text>()->text; };
    ASSERT_TRUE(c.WaitFor([&] { return line("RankingKill") != "キル数ランキング : 圏外"; })) << c.Do([&] { return line("RankingKill"); });
    c.Do([&] {
        const int win = RankingPopup::GetWinRankingNumFromPlayerLoginID("seed2");
        ASSERT_GT(win, 0);
        EXPECT_EQ(line("RankingKill"), "キル数ランキング : 暫定 " + std::to_string(win) + "位");
        EXPECT_EQ(line("RankingRate"),
                  "レートランキング : 暫定 " + std::to_string(RankingPopup::GetRateRankingNumFromPlayerLoginID("seed2")) + "位");
        // Each line inside its box, and the box inside the card.
        for (const char* name : {"RankingRate", "RankingKill"}) {
            auto* t = UiDriver::Find(name)->GetComponent<engine::Text>();
            EXPECT_LE(t->PreferredWidth(), t->GetRectTransform()->GetRect().width) << name;
            Vector3 box[4], card[4];
            t->GetRectTransform()->GetWorldCorners(box);
            UiDriver::Find("ButtonUserReport")->GetTransform()->Parent()->GetGameObject()->GetComponent<RectTransform>()->GetWorldCorners(card);
            EXPECT_LT(box[2].x, card[2].x - 10) << name << " runs into the card's edge";
        }
    });
}

TEST(ProfileFlow, AnEmptyRankingSaysThatNobodyIsRankedYet)
{
    GameServers servers;
    GameClient c(servers.ClientSettings());
    ASSERT_TRUE(c.LogIn("neko01", "pw-neko"));
    ASSERT_TRUE(c.Click("ButtonRanking"));
    ASSERT_TRUE(c.Click("ButtonWinRanking"));
    ASSERT_TRUE(c.WaitPopup("キル数ランキング"));
    ASSERT_TRUE(c.WaitFor([] { return RankingPopup::t_winRankingData != nullptr; }));
    c.Do([] {
        const bool empty = RankingPopup::t_winRankingData->user_datas.empty();
        ASSERT_TRUE(empty) << "a fresh server ranks nobody";
        GameObject* note = UiDriver::Find("RankingEmpty");
        ASSERT_TRUE(note);
        EXPECT_EQ(note->GetComponent<engine::Text>()->text, "まだランキングに載っているプレイヤーはいません。");
    });
}
