/*
 * Checks how server replies turn into error types, popups, cookie changes and logouts, and when a
 * request may start at all. Tests that need a manager build a Client, whose null web backend
 * records the requests started and fails them when the engine steps. Other replies are made by
 * hand and passed straight to CompleteGetData, for tracked requests, or CompleteSendData, for
 * fire-and-forget ones. The NetworkManager statics work on the manager living in the current
 * engine, so the Client has to exist before they are called. Game time moves only with Step, which
 * lets the session timer and the overlay be checked frame by frame.
 */
#include "game/web/NetworkManager.h"

#include <gtest/gtest.h>

#include "engine/platform/ClientEngine.h"
#include "engine/ui/Canvas.h"
#include "engine/web/WebBackend.h"
#include "game/scenes/GameScenes.h"
#include "game/ui/PopupManager.h"
#include "game/web/Networking.h"

using namespace game;
using engine::NullWebBackend;
using engine::WebHeader;
using engine::WebRequest;
using ET = NetworkManager::ErrorType;

TEST(NetworkManagerWords, ExactWordsThenBanAnywhere)
{
    struct Case {
        const char* body;
        ET type;
    };
    // Apart from ban, a body must equal the word exactly: a trailing space or a capital letter
    // makes it an ordinary reply. A ban is searched for anywhere but needs the space after it, so
    // "xx ban yy" matches while "ban" and "urban" don't.
    const Case cases[] = {
        {"error", ET::Unknown},
        {"error_idpw", ET::IDPW},
        {"error_idpw ", ET::None},
        {"error_idpwx", ET::None},
        {"Error", ET::None},
        {"error_db", ET::DB},
        {"errorMineData", ET::MineData},
        {"errorNoFriend", ET::NoFriend},
        {"errorBan", ET::BAN},
        {"errorMaintenance", ET::Maintenance},
        {"key", ET::UnknownKey},
        {"sessiontimeout", ET::SessionTimeout},
        {"sessiontimeoutuid", ET::SessionTimeoutUID},
        {"error_loginTime", ET::MultipleLogin},
        {"ban 2031-01-01 00:00:00", ET::BAN},
        {"xx ban yy", ET::BAN},
        {"ban", ET::None},
        {"urban", ET::None},
        {"ok", ET::None},
        {"newIDcreate", ET::None},
        {"", ET::None},
    };
    for (const auto& c : cases) EXPECT_EQ(NetworkManager::GetErrorType(c.body), c.type) << "'" << c.body << "'";
    EXPECT_STREQ(NetworkManager::GetErrorTypeName(ET::SessionTimeout), "SessionTimeout");
    EXPECT_STREQ(NetworkManager::GetErrorTypeName(ET::DB), "DB");
}

// The header value is split at a semicolon followed by a space, path pieces are dropped, and each
// remaining piece is written back with the same separator after it, the last one too. The result
// is then ready to be sent as it stands.
TEST(NetworkManagerCookie, CaptureKeepsAllButThePathPiece)
{
    struct Case {
        std::vector<WebHeader> headers;
        std::string before;
        std::string after;
    };
    // A Set-Cookie header replaces the old cookie, even with nothing when path was its only piece,
    // and the last of several wins. Without such a header the old cookie stays. "a=1;path=/" has
    // no space after the semicolon, so it is a single piece and is kept whole.
    const Case cases[] = {
        {{{"Set-Cookie", "pomtaro_session=abc; path=/; HttpOnly"}}, "", "pomtaro_session=abc; HttpOnly; "},
        {{{"set-cookie", "a=1; path=/"}}, "", "a=1; "},
        {{{"SET-COOKIE", "path=/"}}, "old=1; ", ""},
        {{{"Content-Type", "text/plain"}}, "old=1; ", "old=1; "},
        {{}, "old=1; ", "old=1; "},
        {{{"Set-Cookie", "a=1"}, {"Set-Cookie", "b=2; path=/x"}}, "", "b=2; "},
        {{{"Set-Cookie", "a=1;path=/"}}, "", "a=1;path=/; "},
        {{{"Set-Cookie", "a=1; ; b"}}, "", "a=1; ; b; "},
    };
    for (const auto& c : cases) {
        // A copy, because CaptureCookie rewrites the string it is given.
        std::string cookie = c.before;
        NetworkManager::CaptureCookie(c.headers, cookie);
        EXPECT_EQ(cookie, c.after) << (c.headers.empty() ? "(none)" : c.headers.back().value);
    }
}

namespace {

// A headless client with the web services, a canvas and the popup manager.
struct Client {
    // Declared first, so it is built before the pointers below are filled from it. They point to
    // objects living in this engine and must not be used after the Client is gone.
    engine::ClientEngine engine{{}, {.web = engine::Backend::Null}};
    NullWebBackend* web;
    NetworkManager* manager;

    Client()
    {
        RegisterGameScenes();
        web = engine.Get<NullWebBackend>();
        auto* go = GameObject::Create("NetworkManager");
        manager = go->AddComponent<NetworkManager>();
        // Error popups need both a canvas and a PopupManager: OpenPopup returns null if either is
        // absent, and Popups() would then find nothing.
        GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
        GameObject::Create("PopupManager")->AddComponent<PopupManager>();
    }
    // The texts of the message popups opened so far.
    std::vector<std::string> Popups() const
    {
        std::vector<std::string> out;
        // Popups without a message text are passed over, so the list holds message popups alone.
        for (Popup* p : engine.FindObjectsOfType<Popup>())
            if (p->_popupText) out.push_back(p->_popupText->text);
        return out;
    }
    size_t Sent() const { return web->Started().size(); }
    std::string LastPath() const
    {
        // Cuts off everything before the game's folder, so the result can be compared with the
        // path constants whatever the server address is. At least one request must have been
        // started.
        const std::string& url = web->Started().back()->Url();
        return url.substr(url.find("/Pomtaro/"));
    }
    // Builds a request that is already finished and was never sent. An error text gives status 0,
    // as for a transfer that failed, and otherwise the status is 200. Pass false for post to
    // imitate a download.
    static std::shared_ptr<WebRequest> Reply(std::string body, std::vector<WebHeader> headers = {}, bool post = true,
                                             std::string error = "")
    {
        auto r = post ? WebRequest::Post("http://h/Pomtaro/x.php", {}) : WebRequest::Get("http://h/Pomtaro/x.txt");
        r->Finish(error.empty() ? 200 : 0, std::move(body), std::move(headers), std::move(error));
        return r;
    }
    // Sets the flag by hand, then lets a successful reply bring the cookie in by the normal route.
    // The argument has to end with the separator, since the path piece is appended directly: "s=1;
    // path=/" is stored as "s=1; ".
    void LogIn(const std::string& cookie = "s=1; ")
    {
        NetworkManager::SetLoginFlag(true);
        manager->CompleteSendData(*Reply("ok", {{"Set-Cookie", cookie + "path=/"}}));
    }
};

}  // namespace

TEST(NetworkManager, TrackedRequestsAreRefusedWhileOneRuns)
{
    Client c;
    // The manager is busy as soon as this returns, before any frame runs, and that is why the two
    // tracked calls below are dropped.
    NetworkManager::Login("neko01", "pass");
    ASSERT_TRUE(NetworkManager::IsBusy());
    ASSERT_EQ(c.Sent(), 1u);
    const auto& login = *c.web->Started()[0];
    EXPECT_EQ(login.RequestBody(), "userid=neko01&password=pass&the_key=pomtaro-loopback-key") << "the key goes last";
    NetworkManager::GetUserdata();
    NetworkManager::GetRateRankingData();
    EXPECT_EQ(c.Sent(), 1u) << "dropped without a trace";
    NetworkManager::UpdateSessionTime();
    EXPECT_EQ(c.Sent(), 2u) << "fire-and-forget requests are never refused";
    EXPECT_EQ(c.web->Started()[1]->RequestBody(), "the_key=pomtaro-loopback-key");

    c.engine.Step(1.0f / 30);  // the null backend fails both
    EXPECT_FALSE(NetworkManager::IsBusy());
    EXPECT_EQ(NetworkManager::LastError(), ET::WWWError);
    // Two requests failed in that frame, but a single popup is opened.
    EXPECT_EQ(c.Popups(), std::vector<std::string>{"データ送信エラー:00"});
    // Now that the manager is idle, a tracked request goes out again, this one as a GET.
    NetworkManager::GetVersionData();
    EXPECT_EQ(c.Sent(), 3u);
    EXPECT_FALSE(c.web->Started()[2]->IsPost());
}

// The replies build on one another, so their order matters: the first sets the cookie that the
// later ones must leave alone.
TEST(NetworkManager, TrackedCompletionMapsWordsAndCapturesCookies)
{
    Client c;
    auto& m = *c.manager;
    // newIDcreate is not an error word, so the reply counts as a success: its text is kept and its
    // cookie is stored without the path piece.
    m.CompleteGetData(*Client::Reply("newIDcreate", {{"Set-Cookie", "pomtaro_session=t; path=/; HttpOnly"}}));
    EXPECT_EQ(NetworkManager::LastError(), ET::None);
    EXPECT_EQ(NetworkManager::LastWWWStr(), "newIDcreate");
    EXPECT_EQ(NetworkManager::GetCookie(), "pomtaro_session=t; HttpOnly; ");

    m.CompleteGetData(*Client::Reply("error_loginTime", {{"Set-Cookie", "other=1"}}));
    EXPECT_EQ(NetworkManager::LastError(), ET::MultipleLogin);
    EXPECT_EQ(NetworkManager::GetCookie(), "pomtaro_session=t; HttpOnly; ") << "no cookie from an error reply";

    m.CompleteGetData(*Client::Reply("{}", {{"Set-Cookie", "other=1"}}, false));
    EXPECT_EQ(NetworkManager::GetCookie(), "pomtaro_session=t; HttpOnly; ") << "a download never changes the cookie";

    m.CompleteGetData(*Client::Reply("", {}, true, "Connection refused"));
    EXPECT_EQ(NetworkManager::LastError(), ET::WWWError);
    // The text still comes from the download above, because a transfer that failed has no body
    // worth storing.
    EXPECT_EQ(NetworkManager::LastWWWStr(), "{}") << "a failed transfer keeps the previous text";

    // Posts carry the captured cookie back.
    NetworkManager::GetUserdata();
    // Asserted before the header is read by index. The cookie is the only header this request
    // carries.
    ASSERT_EQ(c.web->Started().back()->RequestHeaders().size(), 1u);
    EXPECT_EQ(c.web->Started().back()->RequestHeaders()[0].value, "pomtaro_session=t; HttpOnly; ");
}

TEST(NetworkManager, FireAndForgetFailuresAndTheirLogouts)
{
    struct Case {
        const char* body;
        const char* popup;
        bool logout;
    };
    // Unknown and database errors show a code and log the player out. A ban does the same, with
    // the text after "ban " placed in the message as its end date. A session timeout or a wrong
    // password is only stored as the last text.
    const Case cases[] = {
        {"error", "データ送信エラー:01", true},
        {"error_db", "データ送信エラー:DB", true},
        {"ban 2031-01-02 03:04:05", "このIDはゲームの利用を制限されています。\n2031-01-02 03:04:05まで", true},
        {"sessiontimeout", nullptr, false},
        {"error_idpw", nullptr, false},
    };
    for (const auto& k : cases) {
        // A new Client for every row, so that popups, login and cookie from one reply can't affect
        // the next.
        Client c;
        c.LogIn();
        // Taken after LogIn, so the one extra request found below can only be the logout.
        const size_t before = c.Sent();
        c.manager->CompleteSendData(*Client::Reply(k.body));
        EXPECT_EQ(NetworkManager::LastWWWStr(), k.body);
        if (k.popup) {
            EXPECT_EQ(c.Popups(), std::vector<std::string>{k.popup}) << k.body;
        } else {
            EXPECT_TRUE(c.Popups().empty()) << k.body;
        }
        EXPECT_EQ(NetworkManager::IsLogin(), !k.logout) << k.body;
        if (k.logout) {
            ASSERT_EQ(c.Sent(), before + 1) << k.body;
            EXPECT_EQ(c.LastPath(), NetworkManager::t_logoutURL);
            // The logout request has to be built before the cookie is cleared: it still carries
            // the old value, while GetCookie is already empty.
            EXPECT_EQ(c.web->Started().back()->RequestHeaders().at(0).value, "s=1; ") << "sent with the old cookie";
            EXPECT_EQ(NetworkManager::GetCookie(), "");
        }
        // Of these replies only the ban is stored as the last error. The others leave it at None,
        // even those that open a popup.
        EXPECT_EQ(NetworkManager::LastError(), std::string(k.body).find("ban ") == 0 ? ET::BAN : ET::None);
    }
}

TEST(NetworkManager, LogoutOnlyWhenLoggedIn)
{
    Client c;
    // Stores a cookie without setting the login flag, which shows that Logout goes by the flag and
    // not by the cookie.
    c.manager->CompleteSendData(*Client::Reply("ok", {{"Set-Cookie", "s=1; path=/"}}));
    NetworkManager::Logout(false);
    EXPECT_EQ(c.Sent(), 0u);
    EXPECT_EQ(NetworkManager::GetCookie(), "s=1; ") << "not logged in: nothing happens";
    NetworkManager::SetLoginFlag(true);
    NetworkManager::Logout(false);
    EXPECT_EQ(c.Sent(), 1u);
    EXPECT_FALSE(NetworkManager::IsLogin());
    EXPECT_EQ(NetworkManager::GetCookie(), "");
}

TEST(NetworkManager, UpdateSessionAutoPostsAtMostEvery30Seconds)
{
    Client c;
    // Counts only session updates among all the requests started, by adding one for each URL that
    // contains their path.
    auto sessionPosts = [&] {
        int n = 0;
        for (const auto& r : c.web->Started()) n += r->Url().find(NetworkManager::t_updateSessionURL) != std::string::npos;
        return n;
    };
    // 30 frames a second for 100 seconds of game time.
    std::vector<float> postedAt;
    // The call is made every frame, so the 30 second limit must come from the manager. In 100
    // seconds that leaves room for three posts, shortly after 30, 60 and 90 seconds.
    for (int frame = 0; frame < 3000; ++frame) {
        c.engine.Step(1.0f / 30);
        int before = sessionPosts();
        NetworkManager::UpdateSessionAuto();
        if (sessionPosts() > before) postedAt.push_back(engine::Time::GameTime());
    }
    ASSERT_EQ(postedAt.size(), 3u);
    // More than 30 seconds must have passed, so the post comes on a frame just after the mark,
    // with two frames of tolerance above it.
    EXPECT_GT(postedAt[0], 30.0f);
    EXPECT_LT(postedAt[0], 30.0f + 2.0f / 30);
    // The wait starts again from the time of the last post, so no gap may be as short as 30
    // seconds.
    for (size_t i = 1; i < postedAt.size(); ++i) EXPECT_GT(postedAt[i] - postedAt[i - 1], 30.0f);
    EXPECT_TRUE(NetworkManager::GetCookie().empty());
}

TEST(NetworkManager, FirstCallAfterALongPausePostsAtOnce)
{
    Client c;
    // That is longer than two full waits, yet one post follows and the second call sends nothing:
    // missed updates are not made up for.
    for (int i = 0; i < 200; ++i) c.engine.Step(1.0f / 3);  // about 66 seconds without a call
    NetworkManager::UpdateSessionAuto();
    EXPECT_EQ(c.Sent(), 1u);
    NetworkManager::UpdateSessionAuto();
    EXPECT_EQ(c.Sent(), 1u);
}

// With no manager in the engine, the queries return their defaults, the actions simply return and
// a ticket request reports false. The app address doesn't need a manager.
TEST(NetworkManager, StaticsWithoutAClient)
{
    engine::Engine engine;
    EXPECT_FALSE(NetworkManager::IsBusy());
    EXPECT_EQ(NetworkManager::LastError(), ET::None);
    EXPECT_EQ(NetworkManager::LastWWWStr(), "");
    NetworkManager::Login("a", "b");
    NetworkManager::UpdateBattle(true, 1500, 1);
    NetworkManager::Logout(true);
    EXPECT_FALSE(NetworkManager::RequestRealtimeTicket(nullptr));
    EXPECT_EQ(NetworkManager::GetAppURL(), "http://127.0.0.1:7700/app/pomtaro/app.html");
}

TEST(Networking, ShowsWhileBusyAndHidesOneFrameAfterIdle)
{
    Client c;
    // A second canvas, there so that the overlay has a wrong one to choose from.
    GameObject::Create("DebugConsole")->AddComponent<engine::Canvas>();
    Networking* overlay = Networking::Create();
    GameObject* go = overlay->GetGameObject();
    c.engine.Step(1.0f / 30);
    EXPECT_FALSE(go->ActiveSelf()) << "hidden when it first runs";

    NetworkManager::Login("neko01", "pass");  // fails at the next frame's start
    // The overlay appears inside the Login call, with no frame needed.
    ASSERT_TRUE(go->ActiveSelf());
    EXPECT_EQ(overlay->_showText->text, "ログインちゅう");
    ASSERT_TRUE(overlay->_targetCanvas);
    EXPECT_EQ(overlay->_targetCanvas->GetGameObject()->Name(), "Canvas") << "the interface canvas, not the debug one";
    // Sibling indexes start at 0, so ChildCount - 1 is the last place under the parent.
    EXPECT_EQ(go->GetTransform()->GetSiblingIndex(), go->GetTransform()->Parent()->ChildCount() - 1);

    c.engine.Step(1.0f / 30);  // the request fails after the overlay's update: busy until then
    EXPECT_FALSE(NetworkManager::IsBusy());
    EXPECT_TRUE(go->ActiveSelf());
    c.engine.Step(1.0f / 30);  // first frame idle: counts down
    EXPECT_TRUE(go->ActiveSelf()) << "one extra frame";
    // The overlay hides on the third step: the first ends the request, the second uses up the
    // extra frame and this one turns the object off.
    c.engine.Step(1.0f / 30);
    EXPECT_FALSE(go->ActiveSelf());

    NetworkManager::UpdateSessionTime();
    EXPECT_FALSE(go->ActiveSelf()) << "fire-and-forget requests show no overlay";
    NetworkManager::GetUserdata();
    EXPECT_TRUE(go->ActiveSelf());
    // The login message must not remain when a request without a message shows the overlay again.
    EXPECT_EQ(overlay->_showText->text, "");
}
