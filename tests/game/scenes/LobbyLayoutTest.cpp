// The login and lobby screens and every popup they open stay whole on the screen at every
// window shape the client allows: the reference 1280x720, a square, the smallest window, a
// wide phone and a tall one.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/platform/ClientEngine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/debug/UiDriver.h"
#include "game/scenes/GameScenes.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupCampaign.h"
#include "game/ui/PopupChangeChannel.h"
#include "game/ui/PopupChangeNickName.h"
#include "game/ui/PopupCreateRoom.h"
#include "game/ui/PopupGameOption.h"
#include "game/ui/PopupJoinPassword.h"
#include "game/ui/PopupManager.h"
#include "game/ui/PopupOption.h"
#include "game/ui/PopupRoomPlayers.h"
#include "game/ui/PopupSendUserReport.h"

using namespace game;

namespace {

// A window size in pixels, used as the test parameter.
struct Shape {
    int w, h;
};
const Shape kShapes[] = {{1280, 720}, {640, 640}, {480, 270}, {2400, 1080}, {720, 1280}};

// Every drawn element at or below root that reaches outside the screen, as "name (x0,y0)-(x1,y1)".
std::vector<std::string> OutsideTheScreen(GameObject* root, const Shape& s)
{
    // Offenders are collected instead of stopping at the first, so one failure names all the
    // elements that stick out.
    std::vector<std::string> out;
    for (Graphic* g : root->GetComponentsInChildren<Graphic>()) {
        // Inactive elements are not drawn, so their position does not matter.
        if (!g->GetGameObject()->ActiveInHierarchy()) continue;
        Vector3 c[4];
        // Corner 0 is the lower left and corner 2 the upper right. These two bound the rectangle
        // as long as it is not rotated.
        g->GetRectTransform()->GetWorldCorners(c);
        // Half a unit of tolerance, so rounding in the scaled layout does not count as sticking
        // out.
        const float slack = 0.5f;
        if (c[0].x < -slack || c[0].y < -slack || c[2].x > s.w + slack || c[2].y > s.h + slack)
            out.push_back(g->GetGameObject()->Name() + " (" + std::to_string(c[0].x) + "," + std::to_string(c[0].y) + ")-(" +
                          std::to_string(c[2].x) + "," + std::to_string(c[2].y) + ")");
    }
    return out;
}

class LobbyLayout : public ::testing::TestWithParam<Shape> {
protected:
    // The window size must be in the options before the engine is built. The null backends keep
    // the web and the network out of the test.
    LobbyLayout()
    {
        EngineOptions o;
        o.dataDir = (std::filesystem::path(::testing::TempDir()) / "lobby-layout").string();
        o.screenWidth = GetParam().w;
        o.screenHeight = GetParam().h;
        engine = std::make_unique<ClientEngine>(std::move(o), PlatformOptions{.web = Backend::Null, .network = Backend::Null});
        RegisterGameScenes();
    }
    // Thirty steps of 1/30 make one second of game time. The final LayoutAll brings the rectangles
    // up to date before their corners are read.
    void Settle()
    {
        for (int i = 0; i < 30; ++i) engine->Step(1.0f / 30);  // past the popups' opening
        engine->Get<UiSystem>()->LayoutAll();
    }
    std::unique_ptr<ClientEngine> engine;
};

}  // namespace

TEST_P(LobbyLayout, ScreensAndPopupsStayWhole)
{
    const Shape s = GetParam();
    // The parts are looked up by object name, so renaming one in a scene makes the null check
    // below fail.
    const std::pair<const char*, std::vector<const char*>> screens[] = {
        {"login", {"Title", "Subtitle", "LoginPanel", "Version"}},
        {"room", {"PlayerCard", "ButtonOption", "RoomPanel", "ChatPanel"}},
    };
    using Open = std::function<Popup*()>;
    // Stored as functions because a popup can only be opened once its scene is loaded, and each is
    // opened again in both scenes. The explicit return type turns the different popup classes into
    // one pointer type.
    const std::pair<const char*, Open> popups[] = {
        {"message", []() -> Popup* { return PopupManager::OpenPopup("サーバーとの接続が切れました。", Popup::PopButtonType::YesNo, 0); }},
        {"create room", []() -> Popup* { return PopupManager::OpenPopupRoomCreate({}, {}); }},
        {"password", []() -> Popup* { return PopupManager::OpenPopupJoinPassword(); }},
        {"options", []() -> Popup* { return PopupManager::OpenPopupOption(); }},
        {"nickname", []() -> Popup* { return PopupManager::OpenPopupChangeNickName(); }},
        {"channel", []() -> Popup* { return PopupManager::OpenPopupChangeChannel(); }},
        {"report", []() -> Popup* { return PopupManager::OpenPopupSendUserReport(); }},
        {"sound", []() -> Popup* { return PopupManager::OpenPopupSoundOption(); }},
        {"campaign", []() -> Popup* { return PopupManager::OpenPopupCampaign(); }},
        {"members", []() -> Popup* { return PopupManager::OpenPopupRoomPlayers(); }},
    };
    for (const auto& [scene, parts] : screens) {
        SCOPED_TRACE(scene);
        engine->LoadSceneNow(scene);
        Settle();
        for (const char* part : parts) {
            GameObject* go = UiDriver::Find(part);
            ASSERT_NE(go, nullptr) << part;
            // Comparing with an empty list makes a failure print the names and corners of the
            // offending elements.
            EXPECT_EQ(OutsideTheScreen(go, s), std::vector<std::string>{}) << s.w << "x" << s.h;
        }
        for (const auto& [what, open] : popups) {
            SCOPED_TRACE(what);
            Popup* popup = open();
            ASSERT_NE(popup, nullptr);
            Settle();
            // A hidden popup would give an empty list and pass unnoticed, so it must be seen to be
            // active first.
            ASSERT_TRUE(popup->GetGameObject()->ActiveInHierarchy());
            EXPECT_EQ(OutsideTheScreen(popup->GetGameObject(), s), std::vector<std::string>{}) << s.w << "x" << s.h;
            // Closing and settling lets the popup go away before the next one opens, so each is
            // measured on its own.
            popup->ForceClose();
            Settle();
        }
    }
}

// Names the cases by size, such as 1280x720. Test names have to be unique and made of letters,
// digits and underscores, so a new shape must not repeat a size.
INSTANTIATE_TEST_SUITE_P(Shapes, LobbyLayout, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });
