// The login scene against the real web API, driven through its interface: a new account
// with its notice and nickname, a returning player's saved login, every refusal the server
// and the form give, the tenth-visit prompt, and the way back after a lost connection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/AudioBackend.h"
#include "engine/input/Input.h"
#include "engine/net/RoomConnection.h"
#include "engine/ui/InputField.h"
#include "game/audio/SoundManager.h"
#include "game/debug/UiDriver.h"
#include "game/online/RoomScene.h"
#include "game/save/SaveDataManager.h"
#include "game/web/LoginScene.h"
#include "game/web/NetworkManager.h"
#include "game/web/UserDataManager.h"
#include "tests/integration/GameClient.h"
#include "tests/integration/ProcessHarness.h"
#include "tests/integration/StoreBackends.h"
#include "tests/integration/WebApiTestServer.h"

using namespace game;
using testing_support::GameClient;
using testing_support::GameServers;

namespace {

// A missing object or component gives a marker text instead of "", so a comparison cannot mistake
// a missing field for an empty one.
std::string FieldText(const std::string& name)
{
    GameObject* go = UiDriver::Find(name);
    auto* field = go ? go->GetComponent<InputField>() : nullptr;
    return field ? field->Text() : "<no field>";
}

// An account made (or checked) straight on the web API.
void MakeAccount(const webapi_test::Server& web, const std::string& id, const std::string& pw)
{
    // The same call creates an unknown ID and checks a known one. A wrong password is expected to
    // answer with status 200 too, so the status shows only that the server replied, not that the
    // login was accepted.
    auto reply = webapi_test::Post(web.Port(), "/Pomtaro/login.php", "userid=" + id + "&password=" + pw + "&the_key=test-key");
    ASSERT_EQ(reply.status, 200);
}

// The music the client is playing now, "" for none, and how often it was started so far.
std::pair<std::string, int> Music()
{
    SoundManager* sound = SoundManager::Instance();
    engine::AudioSource* bgm = sound ? sound->GetBGMSource() : nullptr;
    // No sound manager, no source, a stopped source or a source without a clip all give the same
    // empty result, with a count of 0.
    if (!bgm || !bgm->IsPlaying() || !bgm->clip) return {"", 0};
    int starts = 0;
    // Counts the looped plays of the current clip in the backend's record. A count of 1 therefore
    // shows that the music ran on, while a restart of the same clip would make it 2.
    for (const auto& play : Engine::Current().Get<engine::NullAudioBackend>()->Plays())
        starts += play.clip == bgm->clip->Name() && play.loop;
    return {bgm->clip->Name(), starts};
}

const char* const kCannotConnect =
    "サーバーに接続出来ませんでした。\n混み合っている可能性がありますので、\nお時間を置いて再度ログインを行って下さい。";

const char* const kUnreachable = "サーバーに接続できませんでした。\n通信環境を確認して、\nしばらくしてからお試し下さい。";

}  // namespace

// Every test here runs on both stores.
class LoginFlow : public webapi_test::OnBothStores {};
POMTARO_ON_BOTH_STORES(LoginFlow);

TEST_P(LoginFlow, NewAccountNoticeAndNicknameThenTheSavedLoginReturns)
{
    GameServers servers;
    testing_support::TempDir device;
    const std::string dataDir = device.Path();
    {
        GameClient c(servers.ClientSettings(), dataDir);
        ASSERT_TRUE(c.WaitLoginMain());
        EXPECT_TRUE(c.Popups().empty()) << "every download at start went through";
        EXPECT_EQ(c.Do(Music), std::make_pair(std::string("Lobby"), 1)) << "the login plays the lobby music";
        ASSERT_TRUE(c.Type("InputID", "neko01"));
        ASSERT_TRUE(c.Type("InputPW", "pw-neko"));
        ASSERT_TRUE(c.Click("ButtonLogin"));
        ASSERT_TRUE(c.WaitPopup("IDの新規作成を行いました。"));
        EXPECT_EQ(c.Popups().back(),
                  "IDの新規作成を行いました。\n\nID:neko01\nPW:pw-neko\n\n<color=red>ID,PWに関するお問い合わせや\n"
                  "変更はできません！！\n必ずメモを行って下さい！！</color>");
        EXPECT_EQ(c.LoginState(), "WaitLogin") << "the user record waits for the notice";
        ASSERT_TRUE(c.ClosePopup());
        ASSERT_TRUE(c.WaitPopup("ニックネーム変更"));
        ASSERT_TRUE(c.Type("InputNickName", "たま"));
        ASSERT_TRUE(c.Click("ButtonYES"));
        ASSERT_TRUE(c.WaitLobbyMain());
        c.Do([] {
            EXPECT_EQ(UserDataManager::GetCurrentNickName(), "たま");
            EXPECT_EQ(UserDataManager::GetCurrentLoginID(), "neko01");
            // The lobby's card.
            EXPECT_NE(UiDriver::Find("PlayerName"), nullptr);
            EXPECT_EQ(UiDriver::Find("PlayerName")->GetComponent<engine::Text>()->text, "たま");
            EXPECT_EQ(UiDriver::Find("Rate")->GetComponent<engine::Text>()->text, "RATE 1500");
            EXPECT_EQ(UiDriver::Find("Kill")->GetComponent<engine::Text>()->text, "KILL 0");
            EXPECT_EQ(UiDriver::Find("Dead")->GetComponent<engine::Text>()->text, "DEAD 0");
            EXPECT_EQ(UiDriver::Find("TextChannel")->GetComponent<engine::Text>()->text, "Channel 1");
            EXPECT_TRUE(UiDriver::PopupTexts().empty()) << "no message after the first nickname";
            EXPECT_EQ(Music(), std::make_pair(std::string("Lobby"), 1)) << "the music goes on into the lobby";
            const SaveDataGlobal* save = SaveDataManager::GetCurrentSaveData();
            EXPECT_EQ(save->LoginID, "neko01");
            EXPECT_EQ(save->LoginPW, "pw-neko");
            EXPECT_EQ(save->LoginCount, 1);
            EXPECT_FALSE(save->lastNameChangeDate.empty());
        });
        // Logging out from the options ends the web session, so the next start may log in.
        ASSERT_TRUE(c.Click("ButtonOption"));
        ASSERT_TRUE(c.Click("ButtonLogOut"));
        ASSERT_TRUE(c.WaitFor([] { return Engine::Current().SceneName() == "login" && LoginScene::Instance(); }));
        c.Do([] { EXPECT_FALSE(NetworkManager::IsLogin()); });
        // A log-out asked for is no lost connection: the form comes with no notice.
        ASSERT_TRUE(c.WaitFor([] { return LoginScene::Instance()->GetState() != LoginScene::State::PopWait; }));
        EXPECT_TRUE(c.Popups().empty()) << testing::PrintToString(c.Popups());
    }
    // The same device again: the form is filled from the save file and no notice comes.
    GameClient again(servers.ClientSettings(), dataDir);
    ASSERT_TRUE(again.WaitLoginMain());
    again.Do([] {
        EXPECT_EQ(FieldText("InputID"), "neko01");
        EXPECT_EQ(FieldText("InputPW"), "pw-neko");
    });
    ASSERT_TRUE(again.Click("ButtonLogin"));
    ASSERT_TRUE(again.WaitLobbyMain());
    EXPECT_TRUE(again.Popups().empty());
    again.Do([] {
        EXPECT_EQ(UserDataManager::GetCurrentNickName(), "たま");
        EXPECT_EQ(SaveDataManager::GetCurrentSaveData()->LoginCount, 2);
    });
}

TEST_P(LoginFlow, EachRefusalShowsItsPopupAndTheFormStaysUsable)
{
    GameServers servers;
    webapi_test::Server& web = *servers.web;
    ASSERT_NO_FATAL_FAILURE(MakeAccount(web, "neko02", "right-pw"));
    ASSERT_NO_FATAL_FAILURE(MakeAccount(web, "neko03", "right-pw"));
    ASSERT_NO_FATAL_FAILURE(MakeAccount(web, "neko04", "right-pw"));
    for (int i = 0; i < 10; ++i) MakeAccount(web, "neko04", "wrong-pw");  // locked now
    ASSERT_EQ(web.Admin({"ban", "neko03", "2099-01-01 00:00:00"}), 0);

    GameClient c(servers.ClientSettings());
    struct Case {
        const char* what;
        std::string id, pw;
        std::string popup;
        std::vector<std::string> admin;  // run before the login
    };
    const std::string kIDPW = "認証エラー\nこのIDはすでに使用されているか、パスワードが違います。";
    const Case cases[] = {
        {"ID of 2", "ab", "right-pw", "入力されたIDの\n文字数を確認して下さい。", {}},
        {"ID of 17, checked before the short PW", "abcdefghijklmnopq", "pw", "入力されたIDの\n文字数を確認して下さい。", {}},
        {"PW of 2", "neko02", "pw", "入力されたPWの\n文字数を確認して下さい。", {}},
        {"PW of 17", "neko02", "abcdefghijklmnopq", "入力されたPWの\n文字数を確認して下さい。", {}},
        {"wrong password", "neko02", "wrong-pw", kIDPW, {}},
        {"locked after ten failures", "neko04", "right-pw", kIDPW, {}},
        {"banned", "neko03", "right-pw", "このIDはゲームの利用を制限されています。\n2099-01-01 00:00:00まで", {}},
        {"maintenance", "neko02", "right-pw", "サーバーメンテナンス中です。", {"maintenance", "on"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (!k.admin.empty()) ASSERT_EQ(web.Admin(k.admin), 0);
        ASSERT_TRUE(c.WaitLoginMain());
        ASSERT_TRUE(c.Type("InputID", k.id));
        ASSERT_TRUE(c.Type("InputPW", k.pw));
        ASSERT_TRUE(c.Click("ButtonLogin"));
        ASSERT_TRUE(c.WaitPopup(k.popup)) << testing::PrintToString(c.Popups());
        EXPECT_EQ(c.Popups(), std::vector<std::string>{k.popup});
        ASSERT_TRUE(c.ClosePopup());
        ASSERT_TRUE(c.WaitFor([] { return UiDriver::PopupTexts().empty(); }));
    }
    EXPECT_EQ(c.Scene(), "login");
    // Exactly 3 and exactly 16 characters are accepted.
    ASSERT_EQ(web.Admin({"maintenance", "off"}), 0);
    ASSERT_TRUE(c.Type("InputID", "abcdefghijklmnop"));
    ASSERT_TRUE(c.Type("InputPW", "pw3"));
    ASSERT_TRUE(c.Click("ButtonLogin"));
    ASSERT_TRUE(c.WaitPopup("IDの新規作成を行いました。"));
}

TEST_P(LoginFlow, OldVersionAsksForTheUpdateAndAMissingServerIsReportedOnce)
{
    GameServers servers;
    ASSERT_EQ(servers.web->Admin({"version", "1.1.0"}), 0);
    {
        auto settings = servers.ClientSettings();
        settings["app_version"] = "1.0.9";
        GameClient c(settings);
        ASSERT_TRUE(c.WaitPopup("アプリが最新バージョンではありません。"));
        EXPECT_EQ(c.Popups(), std::vector<std::string>{"アプリが最新バージョンではありません。\nお手数ですがアップデートを行って下さい。\n\n"
                                                        "アップデートをしない場合、\n接続先が変わり\n他のプレイヤーが見つからない\n場合があります。"});
        ASSERT_TRUE(c.ClosePopup("ButtonNO"));
    }
    auto down = servers.ClientSettings();
    down["webapi_url"] = "http://127.0.0.1:1";  // nothing listens there
    GameClient c(down);
    ASSERT_TRUE(c.WaitLoginMain(60));
    // After its tries, one popup that says what is wrong, not one per download.
    EXPECT_EQ(c.Popups(), std::vector<std::string>{kUnreachable});
    ASSERT_TRUE(c.ClosePopup());
    ASSERT_TRUE(c.WaitFor([] { return UiDriver::PopupTexts().empty(); }));
    ASSERT_TRUE(c.Type("InputID", "neko05"));
    ASSERT_TRUE(c.Type("InputPW", "pw-neko"));
    ASSERT_TRUE(c.Click("ButtonLogin"));
    ASSERT_TRUE(c.WaitPopup(kCannotConnect));
    EXPECT_EQ(c.LoginState(), "Main");
}

TEST_P(LoginFlow, TheTenthVisitAsksForARatingOnce)
{
    GameServers servers;
    ASSERT_NO_FATAL_FAILURE(MakeAccount(*servers.web, "neko06", "right-pw"));
    GameClient c(servers.ClientSettings());
    // Every return to the form after a failed login counts as a visit.
    const std::string kRating = "よろしければ、\n★5の評価を頂けませんか？";
    for (int visit = 1; visit <= 11; ++visit) {
        SCOPED_TRACE(visit);
        ASSERT_TRUE(c.WaitLoginMain());
        std::vector<std::string> expected;
        if (visit > 1) expected.push_back("認証エラー\nこのIDはすでに使用されているか、パスワードが違います。");
        if (visit == 10) expected.push_back(kRating);
        EXPECT_EQ(c.Popups(), expected);
        if (visit == 10) ASSERT_TRUE(c.ClosePopup("ButtonNO"));
        if (visit > 1) ASSERT_TRUE(c.ClosePopup());
        ASSERT_TRUE(c.WaitFor([] { return UiDriver::PopupTexts().empty(); }));
        c.Do([visit] { EXPECT_EQ(SaveDataManager::GetCurrentSaveData()->LoginCount, visit); });
        if (visit == 11) break;
        ASSERT_TRUE(c.Type("InputID", "neko06"));
        ASSERT_TRUE(c.Type("InputPW", "wrong-pw"));
        ASSERT_TRUE(c.Click("ButtonLogin"));
        ASSERT_TRUE(c.WaitFor([] { return LoginScene::Instance()->GetState() == LoginScene::State::WaitLogin; }));
    }
}

TEST_P(LoginFlow, ALostRoomConnectionLandsAtTheLoginWithTheNotice)
{
    GameServers servers;
    GameClient c(servers.ClientSettings());
    ASSERT_TRUE(c.LogIn("neko07", "pw-neko"));
    servers.room->Kill();
    ASSERT_TRUE(c.WaitFor([] { return Engine::Current().SceneName() == "login" && LoginScene::Instance(); }));
    ASSERT_TRUE(c.WaitPopup("サーバーとの接続が切れました。"));
    EXPECT_EQ(c.LoginState(), "PopWait") << "the downloads wait for the notice";
    c.Do([] {
        EXPECT_FALSE(NetworkManager::IsLogin());
        EXPECT_FALSE(UserDataManager::GetCurrentUserData()) << "the record was dropped";
        EXPECT_FALSE(engine::net::RoomConnection::Client().IsConnected());
    });
    ASSERT_TRUE(c.ClosePopup());
    ASSERT_TRUE(c.WaitLoginMain());
}

TEST_P(LoginFlow, TabAndEnterMoveFromTheIdToThePasswordAndEnterLogsIn)
{
    GameServers servers;
    GameClient c(servers.ClientSettings());
    ASSERT_TRUE(c.WaitLoginMain());
    auto key = [](engine::KeyCode k) {
        engine::InputSystem* input = engine::Input::System();
        input->InjectKeyDown(k);
        input->InjectKeyUp(k);
    };
    // A player's keyboard: the ID, Tab, the password, all before the next frame.
    ASSERT_TRUE(c.Click("InputID"));
    c.Do([&] {
        engine::Input::System()->InjectText("neko08");
        key(engine::KeyCode::Tab);
        engine::Input::System()->InjectText("pass1234");
    });
    ASSERT_TRUE(c.WaitFor([] { return FieldText("InputPW") == "pass1234"; }));
    EXPECT_EQ(c.Do([] { return FieldText("InputID"); }), "neko08");

    // Enter in the ID goes on to the password; Enter there logs in.
    c.Do([] {
        UiDriver::Find("InputID")->GetComponent<InputField>()->SetText("");
        UiDriver::Find("InputPW")->GetComponent<InputField>()->SetText("");
    });
    ASSERT_TRUE(c.Click("InputID"));
    c.Do([&] {
        engine::Input::System()->InjectText("neko08");
        key(engine::KeyCode::Return);
        engine::Input::System()->InjectText("pw-neko");
        key(engine::KeyCode::Return);
    });
    ASSERT_TRUE(c.WaitPopup("IDの新規作成を行いました。"));
    EXPECT_NE(c.Popups().back().find("ID:neko08\nPW:pw-neko"), std::string::npos) << c.Popups().back();
}

TEST_P(LoginFlow, AServerThatStartsAMomentLateAnswersTheRetriedDownloads)
{
    GameServers servers;
    ASSERT_EQ(servers.web->Admin({"version", "1.1.0"}), 0);
    servers.web->Kill();  // its port refuses connections, as a server still starting does
    auto settings = servers.ClientSettings();
    settings["app_version"] = "1.0.9";
    GameClient c(settings);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    servers.web->Restart();
    // Every download got through in the end: the version's answer asks for the update, and
    // no failure was shown.
    ASSERT_TRUE(c.WaitPopup("アプリが最新バージョンではありません。", 60)) << testing::PrintToString(c.Popups());
    EXPECT_EQ(c.Popups().size(), 1u) << testing::PrintToString(c.Popups());
}
