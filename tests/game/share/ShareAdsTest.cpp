// The share texts and the share card, and the ads manager on the recording ads backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/platform/AdsBackend.h"
#include "engine/platform/ClientEngine.h"
#include "game/online/RoomScene.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/ShareAdsData.h"
#include "game/share/AdMobManager.h"
#include "game/share/PostManager.h"
#include "game/ui/SceneUi.h"

using namespace game;

namespace {

engine::EngineOptions Options(const std::string& dataDir)
{
    engine::EngineOptions o;
    o.dataDir = dataDir;
    o.randomSeed = 7;
    o.settings.Set(common::setting::app_page_url, "https://example.test/pomtaro");
    o.settings.Set(common::setting::ad_banner_id, "banner-unit");
    o.settings.Set(common::setting::ad_interstitial_id, "interstitial-unit");
    return o;
}

// Removes what an earlier run left, but does not create the directory.
std::string TempDir()
{
    std::string dir = ::testing::TempDir() + "/share-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir);
    return dir;
}

// A missing file reads as an empty string, which differs from the expected content just as a
// rewritten card would.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

const std::string kTag = "いつでも遊べる、いつまでも遊べる。\nかわいいポムタロウ達が繰り広げるオンラインシューティング！\n "
                         "#ポムタロウオンライン プレイ中！\n皆も一緒ににゃんにゃんしよ♪\n\nDL＆起動はこちらから↓\n";

}  // namespace

TEST(PostManager, BothTextsAndTheCardWrittenOnce)
{
    const std::string dir = TempDir();
    {
        // The block ends this engine before the second one starts on the same directory, which
        // makes the second a restart.
        ClientEngine engine(Options(dir));
        RegisterGameScenes();
        AddPostManager();
        engine.Step(1.0f / 30);
        EXPECT_EQ(PostManager::t_tag, kTag);
        EXPECT_EQ(PostManager::LoginShareText().substr(0, kTag.size()), kTag);
        // What follows the fixed text is the link. Only its start is checked here, since more may
        // follow the configured address.
        const std::string link = PostManager::LoginShareText().substr(kTag.size());
        EXPECT_EQ(link.rfind("https://example.test/pomtaro", 0), 0u) << link;
        RoomScene::t_currentChannel = 7;
        // The stored name carries a hash suffix; the text for players must show only the part
        // before it.
        RoomScene::t_currentRoomName = "ねこ部屋hash:12345";
        // Both calls see the same channel and room. The first text shows the place and the kills,
        // while the second leaves out the place and names the channel and room instead.
        EXPECT_EQ(PostManager::GameShareText(3, 5), "3位 5KILLでゲームオーバー。\n" + kTag + link);
        EXPECT_EQ(PostManager::GameShareText(2, 0), "チャンネル 7\nルーム名ねこ部屋\n\n0KILLでゲームオーバー。\n" + kTag + link);
        ASSERT_TRUE(std::filesystem::exists(dir + "/temp_share.png"));
    }
    // A later start leaves the card as it is.
    {
        // The temporary stream closes at the end of the statement, so the marker is on disk before
        // the engine starts. A card drawn again would overwrite it.
        std::ofstream(dir + "/temp_share.png", std::ios::binary) << "kept";
        ClientEngine engine(Options(dir));
        RegisterGameScenes();
        AddPostManager();
        engine.Step(1.0f / 30);
        EXPECT_EQ(Read(dir + "/temp_share.png"), "kept");
    }
    std::filesystem::remove_all(dir);
}

TEST(AdMobManager, BannerOrOwnPanelAndAFreshInterstitialAfterEachClose)
{
    const std::string dir = TempDir();
    ClientEngine engine(Options(dir));
    RegisterGameScenes();
    // This backend shows no real ads. It records each call as text, which is what the checks below
    // read.
    auto* ads = engine.Get<engine::NullAdsBackend>();
    ASSERT_NE(ads, nullptr);
    AddAdMobManager(SceneUi::CreateCanvas("Canvas")->GetTransform());
    engine.Step(1.0f / 30);
    // The order matters to the checks: the interstitial is loaded first and the banner second.
    EXPECT_EQ(ads->Calls().front(), "LoadInterstitial interstitial-unit");
    EXPECT_EQ(ads->Calls()[1], "LoadBanner banner-unit");
    AdMobManager* m = AdMobManager::Instance();
    ASSERT_NE(m, nullptr);
    GameObject* own = m->customAdCanvas.Get();
    ASSERT_NE(own, nullptr);

    // About one show in four puts the own panel in the banner's place.
    int ownShown = 0;
    constexpr int kShows = 400;
    for (int i = 0; i < kShows; ++i) {
        // Hiding first resets both, so each show makes a new choice from the same state.
        AdMobManager::ShowBanner(false);
        EXPECT_FALSE(own->ActiveSelf());
        EXPECT_FALSE(ads->BannerShown());
        AdMobManager::ShowBanner(true);
        // Exactly one of the two is visible after a show, never both and never neither.
        EXPECT_NE(own->ActiveSelf(), ads->BannerShown());
        // The bool adds 1 or 0. One in four of 400 shows is about 100, and the bounds below accept
        // 51 to 149.
        ownShown += own->ActiveSelf();
    }
    EXPECT_GT(ownShown, kShows / 8);
    EXPECT_LT(ownShown, kShows * 3 / 8);

    // Closing the interstitial destroys it and loads the next at once.
    AdMobManager::OpenInterstitial();
    ASSERT_TRUE(ads->InterstitialShown());
    // Remembers the length of the call list, so that only the calls caused by closing are
    // compared.
    const size_t before = ads->Calls().size();
    ads->CloseInterstitial();
    std::vector<std::string> after(ads->Calls().begin() + static_cast<long>(before), ads->Calls().end());
    EXPECT_EQ(after, (std::vector<std::string>{"DestroyInterstitial", "LoadInterstitial interstitial-unit"}));
    // The manager holds an interstitial again and the close mark is cleared, so the next one can
    // be opened and closed the same way.
    EXPECT_TRUE(m->interstitial);
    EXPECT_FALSE(m->is_close_interstitial);
    std::filesystem::remove_all(dir);
}
