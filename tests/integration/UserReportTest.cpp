// The report popup against the real web API: what a player reports about another, with the
// room and the chat log, reaches userReport.php once, and a log filled to the chat service's
// limits by someone else still fits the web API's bounds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/ChatProtocol.h"
#include "engine/ui/InputField.h"
#include "game/debug/UiDriver.h"
#include "game/online/ChatMessageParser.h"
#include "game/online/ChatUIManagement.h"
#include "game/online/RealtimeNetworkManager.h"
#include "game/online/RoomScene.h"
#include "game/ui/PopupManager.h"
#include "game/ui/PopupSendUserReport.h"
#include "tests/integration/GameClient.h"
#include "tests/integration/RawRoomPeer.h"
#include "tests/integration/StoreBackends.h"
#include "tests/integration/WebApiTestServer.h"

using namespace game;
using testing_support::GameClient;
using testing_support::GameServers;

namespace {

// Opens the report popup about a player, as the player card does.
bool OpenReport(GameClient& c, const std::string& name, const std::string& id)
{
    c.Do([&] {
        if (PopupSendUserReport* p = PopupManager::OpenPopupSendUserReport())
            p->Setup(name, id, RoomScene::GetCurrentRoomName(), RoomScene::GetCurrentChannel());
    });
    return c.WaitPopup("通報");
}

// The stored reports as pomtaro-admin lists them, with its "  | " line marks taken out.
std::string Reports(const webapi_test::Server& web)
{
    std::string out;
    if (web.Admin({"reports", "50"}, &out) != 0) return "<admin failed>";
    std::string plain;
    for (size_t at = 0; at < out.size();) {
        size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(at, end - at);
        if (line.rfind("  | ", 0) == 0) line.erase(0, 4);
        plain += line + "\n";
        at = end + 1;
    }
    return plain;
}

size_t Count(const std::string& text, const std::string& piece)
{
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
    return n;
}

}  // namespace

// Every test here runs on both stores.
class UserReport : public webapi_test::OnBothStores {};
POMTARO_ON_BOTH_STORES(UserReport);

TEST_P(UserReport, TheReportCarriesTheRoomTheTextAndTheLogOnce)
{
    GameServers servers;
    GameClient a(servers.ClientSettings()), b(servers.ClientSettings());
    ASSERT_TRUE(a.LogIn("neko41", "pw-neko"));
    ASSERT_TRUE(b.LogIn("neko42", "pw-neko"));
    ASSERT_TRUE(a.WaitFor([] { return RealtimeNetworkManager::GetCurrentChatChannel() == "Channel1"; }));
    ASSERT_TRUE(b.WaitFor([] { return RealtimeNetworkManager::GetCurrentChatChannel() == "Channel1"; }));
    b.FastForward(ChatUIManagement::t_sendInterval);
    ASSERT_TRUE(b.Type("InputChat", "ひどい言葉"));
    ASSERT_TRUE(b.Click("ButtonSendChat"));
    ASSERT_TRUE(a.WaitFor([] {
        const auto* log = ChatUIManagement::GetChatLogStrs();
        return log && log->back().find("ひどい言葉") != std::string::npos;
    }));

    ASSERT_TRUE(OpenReport(a, "neko42", "neko42"));
    a.Do([] {
        EXPECT_EQ(UiDriver::Find("TargetPlayer")->GetComponent<engine::Text>()->text, "対象プレイヤー : neko42@neko42");
    });
    // Typed past the field's 200 characters: the rest is not taken.
    ASSERT_TRUE(a.Type("InputReport", std::string(150, 'x') + std::string(150, 'y')));
    // Two taps in one frame send one report.
    a.Do([] {
        GameObject* yes = UiDriver::TopPopup()->_buttonYES.Get();
        UiDriver::Click(yes);
        UiDriver::Click(yes);
    });
    ASSERT_TRUE(a.WaitPopup("送信しました。"));
    EXPECT_EQ(a.Popups(), std::vector<std::string>{"送信しました。"});
    ASSERT_TRUE(a.ClosePopup());

    std::string reports;
    ASSERT_TRUE(a.WaitFor([&] { return (reports = Reports(*servers.web)).find("neko42@neko42") != std::string::npos; }));
    EXPECT_EQ(Count(reports, "【ポムタロウ通報】neko41@neko41からの通報 Target:neko42@neko42\n"), 1u) << reports;
    // The address the web API saw, not what the device's interface says.
    EXPECT_NE(reports.find("From   : neko41@neko41 IP:127.0.0.1\n"), std::string::npos) << reports;
    EXPECT_NE(reports.find("\nTarget : neko42@neko42\nChannel:1\nRoomName:Lobby\n\n通報文--------\n\n" + std::string(150, 'x') +
                           std::string(50, 'y') + "\n\n通報文ここまで--------\n\n\n以下ログ--------\n\n"),
              std::string::npos)
        << reports;
    EXPECT_NE(reports.find("[neko42@neko42] "), std::string::npos);
    EXPECT_NE(reports.find("\nひどい言葉\n"), std::string::npos);
}

TEST_P(UserReport, AFullLogOfTheLongestTextsStillFitsTheWebApi)
{
    GameServers servers;
    GameClient a(servers.ClientSettings());
    ASSERT_TRUE(a.LogIn("neko43", "pw-neko"));
    // Someone else's client may publish texts up to the chat service's limit: the whole log of them.
    std::string longest;
    while (longest.size() + 3 <= common::chat::kMaxText - 100) longest += "荒";
    a.Do([&] {
        for (size_t i = 0; i < ChatUIManagement::t_chatLogSize; ++i)
            ChatUIManagement::OnGetChatMessage(
                ChatMessageParser::Parse("荒らし", "arashi", (i + 1 == ChatUIManagement::t_chatLogSize ? "最後" : "") + longest,
                                         0, 0, -1, 0, 1500, 0));
    });
    ASSERT_TRUE(OpenReport(a, "荒らし", "arashi"));
    ASSERT_TRUE(a.Type("InputReport", "ずっと荒らしています"));
    ASSERT_TRUE(a.ClosePopup("ButtonYES"));
    ASSERT_TRUE(a.WaitPopup("送信しました。"));
    // Stored, with the whole log: its 256 longest texts are within the report's declared length,
    // and the body limit takes what that length allows.
    std::string reports;
    ASSERT_TRUE(a.WaitFor([&] { return (reports = Reports(*servers.web)).find("Target:荒らし@arashi") != std::string::npos; }))
        << "the web API refused the report";
    EXPECT_NE(reports.find("ずっと荒らしています"), std::string::npos);
    EXPECT_NE(reports.find("\n最後" + longest + "\n"), std::string::npos);
    EXPECT_EQ(Count(reports, "[荒らし@arashi] "), ChatUIManagement::t_chatLogSize);
}

// A report sent during a recorded battle, or just after it, points at that battle; operators
// see it beside the report and find the file in the list of battles.
TEST_P(UserReport, AReportJustAfterARecordedBattlePointsAtIt)
{
    GameServers servers;
    ASSERT_TRUE(testing_support::MeetAndPart(servers.room->Address(), "通報部屋", "neko41", "neko42"));
    std::string battles;
    ASSERT_TRUE(testing_support::PumpUntil([] {}, [&] {
        return servers.web->Admin({"battles", "neko41"}, &battles) == 0 && battles.find("\"end\":null") == std::string::npos &&
               !battles.empty();
    }, 20)) << battles;
    const std::string id = nlohmann::json::parse(battles.substr(0, battles.find('\n')))["id"];

    GameClient a(servers.ClientSettings());
    ASSERT_TRUE(a.LogIn("neko41", "pw-neko"));
    ASSERT_TRUE(OpenReport(a, "neko42", "neko42"));
    ASSERT_TRUE(a.Type("InputReport", "さっきの試合で"));
    a.Do([] { UiDriver::Click(UiDriver::TopPopup()->_buttonYES.Get()); });
    ASSERT_TRUE(a.WaitPopup("送信しました。"));
    std::string reports;
    ASSERT_TRUE(a.WaitFor([&] { return (reports = Reports(*servers.web)).find("さっきの試合で") != std::string::npos; }));
    EXPECT_NE(reports.find("(127.0.0.1) battle " + id + "\n"), std::string::npos) << reports;
}
