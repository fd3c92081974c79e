/*
 * Tests animation from single tracks up to the two players built on them. A clip samples its
 * tracks at a time and writes the results to objects found by path below a root; Animation plays
 * clips by name, and Animator plays states and reports on the current one. Most expected values
 * come from linear motion and frame steps that add up exactly, so each can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ColorTarget.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

// The smallest component a colour track can drive; it keeps the last colour written so that a test
// can read it.
class Tint : public Component, public ColorTarget {
public:
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }
    Color color;
};

// Moves "Panel" from x 0 to x 10 over 1 s and fades its tint to clear on the way.
AnimationClip Slide(std::string name = "Slide", WrapMode wrap = WrapMode::Once)
{
    AnimationClip clip(std::move(name), wrap);
    clip.Position("Panel", {{0, {0, 0, 0}}, {1, {10, 0, 0}}});
    clip.Colour("Panel", {{0, Color::White()}, {1, Color::Clear()}});
    return clip;
}

// Both keys hold the same x, so the pose does not depend on time and a value in between can come
// only from blending. The empty path means the root itself.
AnimationClip Hold(std::string name, float x, float length)
{
    AnimationClip clip(std::move(name));
    clip.Position("", {{0, {x, 0, 0}}, {length, {x, 0, 0}}});
    return clip;
}

// The engine is declared first because members are initialised in order, and it must exist before
// the objects are created.
struct AnimFixture : ::testing::Test {
    Engine engine;
    GameObject* root = GameObject::Create("Root");
    GameObject* panel = GameObject::Create("Panel", root->GetTransform());
    Tint* tint = panel->AddComponent<Tint>();
    float PanelX() const { return panel->GetTransform()->LocalPosition().x; }
    float RootX() const { return root->GetTransform()->LocalPosition().x; }
};

}  // namespace

TEST(AnimationClip, SamplesAtKeysBetweenThemAndPastTheEnds)
{
    // A key's interpolation governs the stretch up to the next key. At 1.25 the smooth stretch is
    // a quarter done: 3 * 0.0625 - 2 * 0.015625 = 0.15625 of the way from 4 to 8. The step key
    // holds 8 until exactly 3. Times outside the keys take the nearest end.
    AnimTrack track{"", AnimProperty::LocalPosition,
                    {{0, {0, 0, 0, 0}, KeyInterp::Linear},
                     {1, {4, 8, 0, 0}, KeyInterp::Smooth},
                     {2, {8, 0, 0, 0}, KeyInterp::Step},
                     {3, {100, 0, 0, 0}, KeyInterp::Linear}}};
    struct Case { float t, x; } cases[] = {
        {-1, 0}, {0, 0}, {0.25f, 1}, {1, 4}, {1.5f, 6}, {1.25f, 4 + 4 * 0.15625f}, {2, 8}, {2.9f, 8}, {3, 100}, {9, 100},
    };
    for (auto c : cases) EXPECT_NEAR(track.Sample(c.t)[0], c.x, 1e-4f) << "t=" << c.t;
    EXPECT_NEAR(track.Sample(0.5f)[1], 4, 1e-4f);

    AnimationClip clip("Unsorted");
    // Keys may come in any order: the length is the latest time, 2, and time 1 lies halfway
    // between the scales 0 and 2.
    clip.Scale("", {{2, {2, 2, 2}}, {0, {0, 0, 0}}});
    EXPECT_FLOAT_EQ(clip.Length(), 2);
    EXPECT_NEAR(clip.Tracks()[0].Sample(1)[0], 1, 1e-5f);
    EXPECT_THROW(clip.Position("", {}), std::invalid_argument);
    EXPECT_THROW(clip.Position("", {{-1, {}}}), std::invalid_argument);

    // The clip is 2 s long. At 3 s Loop has begun again and is at 1, while PingPong is on its way
    // back, at 4 - 3 = 1. At exactly 4 s Loop is at 0, not at the end.
    struct Wrap { WrapMode mode; float elapsed, t; } wraps[] = {
        {WrapMode::Once, 3, 2}, {WrapMode::Loop, 3, 1}, {WrapMode::Loop, 4, 0},
        {WrapMode::PingPong, 3, 1}, {WrapMode::PingPong, 1, 1}, {WrapMode::ClampForever, 9, 2},
    };
    for (auto w : wraps) EXPECT_NEAR(clip.WrapTime(w.elapsed, w.mode), w.t, 1e-5f) << w.elapsed;
}

TEST_F(AnimFixture, ClipDrivesChildPathsRotationAndColour)
{
    AnimationClip clip = Slide();
    // Angles are interpolated as numbers. As rotations 0 and 360 are equal, and blending those
    // would not turn the object at all.
    clip.EulerAngles("", {{0, {0, 0, 0}}, {1, {0, 360, 0}}});
    clip.Position("Missing/Child", {{0, {5, 5, 5}}});  // an absent path is skipped
    clip.SampleAt(*root, 0.5f);
    EXPECT_NEAR(PanelX(), 5, 1e-4f);
    EXPECT_NEAR(tint->color.a, 0.5f, 1e-4f);
    Vector3 fwd = root->GetTransform()->Forward();  // half a turn
    EXPECT_NEAR(fwd.z, -1, 1e-4f);
}

TEST_F(AnimFixture, AnimationPlaysOnceLoopsAndCrossFades)
{
    auto* anim = root->AddComponent<Animation>();
    anim->AddClip(Slide());
    anim->AddClip(Slide("Loop", WrapMode::Loop));
    anim->AddClip(Hold("Left", -10, 1));
    EXPECT_FALSE(anim->Play("NoSuchClip"));
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_FLOAT_EQ(anim->ClipLength("Slide"), 1);

    ASSERT_TRUE(anim->Play("Slide"));
    EXPECT_TRUE(anim->IsPlaying("Slide"));
    EXPECT_NEAR(PanelX(), 0, 1e-5f);  // the first pose shows at once
    engine.RunFrames(3, 0.25f);
    EXPECT_NEAR(PanelX(), 7.5f, 1e-4f);
    EXPECT_TRUE(anim->IsPlaying());
    engine.RunFrames(2, 0.25f);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_NEAR(PanelX(), 10, 1e-5f);  // a finished clip rests on its last pose

    anim->Play("Loop");
    // Five steps make 1.25 s, which wraps to 0.25 s and so to x 2.5.
    engine.RunFrames(5, 0.25f);
    EXPECT_TRUE(anim->IsPlaying("Loop"));
    EXPECT_NEAR(PanelX(), 2.5f, 1e-4f);

    // Cross-fade: halfway through a 0.5 s fade, root is halfway between the clips that key it.
    anim->Play("Slide");
    anim->Stop();
    anim->Play("Left");
    engine.Step(0.25f);
    anim->AddClip(Hold("Right", 10, 1));
    ASSERT_TRUE(anim->CrossFade("Right", 0.5f));
    EXPECT_TRUE(anim->IsPlaying("Left"));
    // Half the fade is done, so -10 and 10 weigh the same and cancel out.
    engine.Step(0.25f);
    EXPECT_NEAR(RootX(), 0, 1e-4f);
    // "Left" has played 0.75 s of its 1 s, so it is the end of the fade that stops it, not its own
    // length.
    engine.Step(0.25f);
    EXPECT_NEAR(RootX(), 10, 1e-4f);
    EXPECT_FALSE(anim->IsPlaying("Left"));
    EXPECT_TRUE(anim->IsPlaying("Right"));
}

TEST_F(AnimFixture, AnimatorCrossFadesAndRestarts)
{
    auto* animator = root->AddComponent<Animator>();
    animator->AddState(std::make_shared<const AnimationClip>(Hold("PopupOpen", 0, 0.5f)));
    animator->AddState("PopupClose", Hold("Close", 8, 2));
    EXPECT_FALSE(animator->Play("Nope"));
    EXPECT_FALSE(animator->CrossFade("PopupOpen", 0.3f, 1));  // only layer 0
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).name.empty());

    ASSERT_TRUE(animator->CrossFade("PopupOpen", 0.3f));  // nothing showing: enters at once
    EXPECT_FALSE(animator->IsInTransition());
    engine.Step(0.25f);
    auto info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("PopupOpen"));
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    EXPECT_NEAR(info.normalizedTime, 0.5f, 1e-5f);

    // 0.5 of the 0.5 s source state: a 0.25 s fade into PopupClose.
    ASSERT_TRUE(animator->CrossFade("PopupClose", 0.5f));
    // The state being entered counts as current from the start of the fade.
    info = animator->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("PopupClose"));
    EXPECT_FLOAT_EQ(info.length, 2);
    EXPECT_TRUE(animator->IsInTransition());
    engine.Step(0.125f);
    EXPECT_NEAR(RootX(), 4, 1e-4f);
    engine.Step(0.125f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_NEAR(RootX(), 8, 1e-4f);
    // The new state's time ran during the fade: 0.25 s of 2 s is 0.125.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.125f, 1e-5f);

    // Restart: a cross-fade to the current state runs it again from its start.
    engine.Step(0.5f);
    // The fade takes 0.1 of the 2 s state, 0.2 s, so the next step of 0.25 s completes it.
    ASSERT_TRUE(animator->CrossFade("PopupClose", 0.1f));
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0, 1e-5f);
    EXPECT_TRUE(animator->IsInTransition());
    engine.Step(0.25f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.125f, 1e-5f);

    // A state that does not loop holds its last pose and counts on past 1.
    engine.RunFrames(4, 1.0f / 3.0f);
    // About 0.25 + 1.33 = 1.58 s of 2 s have passed, roughly 0.79.
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.7f);
    EXPECT_NEAR(RootX(), 8, 1e-4f);
}

TEST_F(AnimFixture, DefaultStateEntersOnStart)
{
    // The state and the default name are set in the callback so that they are in place when the
    // component starts.
    auto* animator = root->AddComponentWith<Animator>([](Animator& a) {
        a.AddState(std::make_shared<const AnimationClip>(Hold("Idle", 3, 1)));
        a.defaultState = "Idle";
    });
    engine.Step(0.1f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
    EXPECT_NEAR(RootX(), 3, 1e-5f);
}
