// House ads: the web API serves the pictures its operators put in its data directory; the
// desktop ads backend fetches them after a short delay, or draws its own, and closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "WebApiTestServer.h"
#include "engine/platform/AdsBackend.h"
#include "engine/platform/ClientEngine.h"
#include "engine/render/PngDecoder.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

using namespace webapi_test;
namespace fs = std::filesystem;

namespace {

RawReply Get(const Server& s, const std::string& path)
{
    // "Connection: close" asks the server to end the connection after this one reply, and the
    // blank line ends the request, which has no body.
    return RawHttp(s.Port(), "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

}  // namespace

TEST(HouseAds, TheWebApiServesAnOperatorsPictureAndTheClientShowsAndClosesIt)
{
    Server server;
    const fs::path banners = fs::path(server.DataDir()) / "ads" / "banner";
    fs::create_directories(banners);
    std::vector<uint8_t> rgba(64 * 10 * 4, 200);
    ASSERT_TRUE(engine::ScreenCapture::WritePng((banners / "spring.png").string(), 64, 10, rgba));
    // Not a picture, whatever its name says: never served.
    std::ofstream(banners / "notes.png") << "hello";

    RawReply banner = Get(server, "/Pomtaro/Ads/banner.png");
    ASSERT_EQ(banner.status, 200);
    EXPECT_NE(banner.headers.find("image/png"), std::string::npos) << banner.headers;
    int w = 0, h = 0;
    std::vector<uint8_t> got;
    ASSERT_TRUE(engine::DecodePng(banner.body, w, h, got));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(Get(server, "/Pomtaro/Ads/interstitial.png").status, 404) << "an empty folder has nothing to serve";

    engine::ClientEngine client(engine::EngineOptions{}, {.ads = engine::Backend::Real});
    auto* ads = client.Get<engine::DesktopAdsBackend>();
    ASSERT_NE(ads, nullptr);
    int closed = 0;
    ads->onInterstitialClosed = [&] { ++closed; };

    // The game hands the backend the addresses of its pictures.
    ads->LoadBanner("test-banner", {"device", server.Url() + "/Pomtaro/Ads/banner.png"});
    ads->LoadInterstitial("test-interstitial", {"device", server.Url() + "/Pomtaro/Ads/interstitial.png"});
    ads->ShowInterstitial();  // not loaded yet: nothing
    client.Step(1.0f / 30);
    EXPECT_FALSE(ads->IsBannerLoaded()) << "ads wait before they load";
    EXPECT_FALSE(ads->InterstitialShown());
    ads->ShowBanner();  // shows once it has loaded
    ASSERT_TRUE(testing_support::PumpUntil([&] { client.Step(1.0f / 30); },
                                           [&] { return ads->IsBannerLoaded() && ads->IsInterstitialLoaded(); }));
    client.Step(1.0f / 30);
    EXPECT_TRUE(ads->BannerFromServer());
    EXPECT_NE(client.FindObjectOfType<engine::Canvas>(), nullptr);

    // A popup (the game's popups lie on canvases from order 10 up) draws over the banner.
    {
        engine::UiSystem* ui = client.Get<engine::UiSystem>();
        engine::GameObject* layer = engine::GameObject::Create("PopupCanvas");
        layer->AddComponent<engine::RectTransform>();
        layer->AddComponent<engine::Canvas>()->sortingOrder = 10;
        engine::GameObject* card = engine::GameObject::Create("Popup", layer->GetTransform());
        card->AddComponent<engine::RectTransform>()->SetSizeDelta({1280, 720});
        auto* cardImage = card->AddComponent<engine::Image>();
        client.Step(1.0f / 30);
        const std::vector<engine::Graphic*> order = ui->DrawOrder();
        const auto at = [&](const engine::Graphic* g) { return std::find(order.begin(), order.end(), g) - order.begin(); };
        engine::Graphic* banner = nullptr;
        for (engine::Graphic* g : order)
            if (g->GetGameObject()->Name() == "Picture") banner = g;
        ASSERT_NE(banner, nullptr);
        EXPECT_LT(at(banner), at(cardImage)) << "the banner over a popup";
        engine::Object::Destroy(layer);
        client.Step(1.0f / 30);
    }

    // The interstitial is the built-in one (no operator picture); its close button works.
    ads->ShowInterstitial();
    client.Step(1.0f / 30);
    ASSERT_TRUE(ads->InterstitialShown());
    engine::UiSystem* ui = client.Get<engine::UiSystem>();
    const engine::Vector2 closeButton{1280 - 24 - 32, 720 - 24 - 32};
    ui->PointerDown(1, closeButton);
    ui->PointerUp(1, closeButton);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ads->InterstitialShown());

    ads->CloseBanner();
    client.Step(1.0f / 30);
    EXPECT_EQ(client.FindObjectOfType<engine::Canvas>(), nullptr) << "both ads are gone";
}

// With default options the client gets the recording backend. No Step is needed: a load counts at
// once and closing calls back directly.
TEST(HouseAds, HeadlessClientsRecordTheCalls)
{
    engine::ClientEngine client;
    auto* ads = client.Get<engine::NullAdsBackend>();
    ASSERT_NE(ads, nullptr);
    int closed = 0;
    ads->onInterstitialClosed = [&] { ++closed; };
    ads->ShowInterstitial();
    EXPECT_FALSE(ads->InterstitialShown()) << "not loaded";
    ads->LoadInterstitial("test-interstitial", {});
    ads->ShowInterstitial();
    ads->CloseInterstitial();
    EXPECT_EQ(closed, 1);
    // The refused first show is recorded as well, while CloseInterstitial leaves no entry.
    EXPECT_EQ(ads->Calls(), (std::vector<std::string>{"ShowInterstitial", "LoadInterstitial test-interstitial",
                                                      "ShowInterstitial"}));
}
