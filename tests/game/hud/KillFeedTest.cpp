// The feed's five coloured lines and the banner's queue timing.
#include <gtest/gtest.h>

#include "engine/platform/ClientEngine.h"
#include "game/hud/IngameBottomInfo.h"
#include "game/hud/IngameNotification.h"
#include "game/ui/SceneUi.h"

using namespace game;
using Info = IngameBottomInfo::eInfoType;

namespace {

// The feed sits on an object of its own, apart from the text it writes to, so a test can destroy
// the feed and still read the text.
class KillFeed : public ::testing::Test {
protected:
    void SetUp() override
    {
        Canvas* canvas = SceneUi::CreateCanvas("Canvas");
        // Starts with a text in it, so that the feed clearing it can be noticed.
        text = SceneUi::CreateText("Feed", canvas->GetTransform(), {0, 0}, {0, 0}, {600, 200}, "old", 20, Color::White());
        // The text is handed over in the initialiser because the feed clears it without waiting
        // for a frame.
        feed = GameObject::Create("Feed")->AddComponentWith<IngameBottomInfo>([&](IngameBottomInfo& f) { f._showText = text; });
    }
    ClientEngine engine;
    // The member named engine does not get in the way here: a name before :: is looked up only
    // among namespaces and types.
    engine::Text* text = nullptr;
    IngameBottomInfo* feed = nullptr;
};

}  // namespace

TEST_F(KillFeed, LinesScrollUpInTheirColours)
{
    EXPECT_EQ(text->text, "") << "the feed starts empty";
    IngameBottomInfo::AddInfo(Info::Kill, "[a@1] が [b@2] を倒した！");
    // The newest line is at the bottom. Five lines are written from the start, so one entry has
    // four empty ones above it, and the text changes at once, without a Step.
    EXPECT_EQ(text->text, "\n\n\n\n<color=yellow>[a@1] が [b@2] を倒した！</color>\n");

    IngameBottomInfo::AddInfo(Info::Info, "[c@3]が入場しました。");
    IngameBottomInfo::AddInfo(Info::Warning, "[d@4]を強制退出しました。");
    IngameBottomInfo::AddInfo(Info::Chat, "こんにちは");
    IngameBottomInfo::AddInfo(Info::Chat, "five");
    EXPECT_EQ(text->text,
              "<color=yellow>[a@1] が [b@2] を倒した！</color>\n"
              "<color=green>[c@3]が入場しました。</color>\n"
              "<color=red>[d@4]を強制退出しました。</color>\n"
              "こんにちは\nfive\n");

    // The sixth line pushes the first out; an unknown kind keeps its place as an empty line.
    IngameBottomInfo::AddInfo(static_cast<Info>(9), "lost");
    EXPECT_EQ(text->text,
              "<color=green>[c@3]が入場しました。</color>\n"
              "<color=red>[d@4]を強制退出しました。</color>\n"
              "こんにちは\nfive\n\n");
}

TEST_F(KillFeed, NothingWithoutAFeed)
{
    // The frame that follows lets the destruction take effect before the static calls are made. No
    // banner exists in this test either, so both calls have to do nothing.
    Object::Destroy(feed->GetGameObject());
    engine.Step(0.03f);
    IngameBottomInfo::AddInfo(Info::Kill, "x");
    IngameNotification::AddNotification("y");
    EXPECT_EQ(text->text, "");
}

TEST_F(KillFeed, BannerShowsEachTextAtLeastASecondAndTheLastFour)
{
    Canvas* canvas = Canvas::Of(text->GetTransform());
    Image* base = SceneUi::CreateImage("Base", canvas->GetTransform(), {0.5f, 1}, {0, -80}, {10, 10}, Color::Black());
    engine::Text* shown = SceneUi::CreateText("Text", base->GetTransform(), {0.5f, 0.5f}, {0, 0}, {600, 40}, "", 28,
                                              Color::White());
    auto* anim = base->GetGameObject()->AddComponent<Animation>();
    AnimationClip open(IngameNotification::t_animOpen), close(IngameNotification::t_animClose);
    // The empty path animates the object that holds the Animation, here the background, with the
    // text as its child.
    open.Scale("", {{0, {0, 0, 0}}, {0.25f, {1, 1, 1}}});
    close.Scale("", {{0, {1, 1, 1}}, {0.25f, {0, 0, 0}}});
    anim->AddClip(std::move(open));
    anim->AddClip(std::move(close));
    auto* banner = GameObject::Create("Banner")->AddComponentWith<IngameNotification>([&](IngameNotification& n) {
        n._animation = anim;
        n._showText = shown;
        n._textBase = base->GetRectTransform();
    });

    // All three are queued before the first frame, so none may overwrite another.
    for (const char* s : {"one", "two", "three"}) IngameNotification::AddNotification(s);
    const float dt = 1.0f / 30;
    // When each text appears, and when the banner closes.
    std::vector<std::pair<std::string, float>> shownAt;
    float closedAt = -1;
    int opens = 0;
    std::string last;
    // Nine seconds cover 1 + 1 + 4 s of showing plus the closing. Counting from 1 makes frame * dt
    // the time at the end of the frame.
    for (int frame = 1; frame <= 30 * 9; ++frame) {
        engine.Step(dt);
        // Only a change of text is noticed, so the queued texts must differ from one another.
        if (shown->text != last) {
            last = shown->text;
            shownAt.emplace_back(last, frame * dt);
            // A state time below one and a half frames means the clip has just been started, so an
            // opening still running from before is not counted.
            if (anim->IsPlaying(IngameNotification::t_animOpen) && anim->StateTime(IngameNotification::t_animOpen) < 1.5f * dt)
                ++opens;
        }
        // Keeps the first frame of the closing only; later frames of the same clip leave it alone.
        if (closedAt < 0 && anim->IsPlaying(IngameNotification::t_animClose)) closedAt = frame * dt;
    }
    ASSERT_EQ(shownAt.size(), 3u);
    EXPECT_EQ(shownAt[0].first, "one");
    EXPECT_EQ(shownAt[2].first, "three");
    EXPECT_EQ(opens, 3) << "one opening per text";
    // 1 s each while others wait (plus the frame that swaps the text), 4 s for the last.
    EXPECT_NEAR(shownAt[1].second - shownAt[0].second, 1.0f, 2.5f * dt);
    EXPECT_NEAR(shownAt[2].second - shownAt[1].second, 1.0f, 2.5f * dt);
    // With nothing waiting, the last text stays four seconds before the closing starts.
    EXPECT_NEAR(closedAt - shownAt[2].second, 4.0f, 2.5f * dt);
    // The quarter-second closing has long finished by the end of the nine seconds.
    EXPECT_EQ(banner->_state.CurrentState(), IngameNotification::eState::Idle);
    // The background fits the text with a margin.
    EXPECT_FLOAT_EQ(base->GetRectTransform()->SizeDelta().x, shown->PreferredWidth() + 32);

    // A text queued while the banner closes opens it again.
    IngameNotification::AddNotification("again");
    // Two frames pass before the text and its opening are checked.
    engine.Step(dt);
    engine.Step(dt);
    EXPECT_EQ(shown->text, "again");
    EXPECT_TRUE(anim->IsPlaying(IngameNotification::t_animOpen));
    EXPECT_FALSE(anim->IsPlaying(IngameNotification::t_animClose));
}
