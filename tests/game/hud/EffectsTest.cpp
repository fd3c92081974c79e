// Pooled effects and the floating damage numbers.
#include <gtest/gtest.h>

#include "engine/core/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/platform/ClientEngine.h"
#include "engine/render/MeshRenderer.h"
#include "game/hud/BadgeParticle.h"
#include "game/hud/BaseEffect.h"
#include "game/hud/NumEffectManager.h"
#include "game/hud/TransformAddtive.h"
#include "game/hud/UVScroll.h"
#include "game/scenes/GameScenes.h"
#include "game/ui/SceneUi.h"

using namespace game;
using Anim = DrawNumberSprite::AnimationType;
using Sign = DrawNumberSprite::SignType;

namespace {

// Thirty frames a second. A change only shows on a frame boundary, so many time tolerances below
// are written as multiples of this step.
constexpr float kDt = 1.0f / 30;

// gtest builds a new fixture, and with it a new engine, for each test. The tests start an effect
// or a number through a static call, step the engine, and then read the pooled objects' fields
// directly.
class Effects : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterGameScenes();
        ObjectTemplates::Instantiate("EffectManager");
        ObjectTemplates::Instantiate("NumEffectManager");
        target = GameObject::Create("Tank")->GetTransform();
        target->SetPosition({3, 0, -2});
    }
    void Run(float seconds)
    {
        // Rounds up to whole frames, so at least the time asked for passes: Run(0.35f) makes 11
        // steps, about 0.367 s.
        for (float t = 0; t < seconds; t += kDt) engine.Step(kDt);
    }
    // Every number shown here has the same look, so all of them come from one pool and a finished
    // one can be handed out again. The 1.5f is the time it stays before it rises and fades.
    DrawNumberSprite* Show(long long num, Anim anim = Anim::Pop, Sign sign = Sign::None)
    {
        return NumEffectManager::Set(num, NumEffectManager::eNumType::CommonRed, anim, target, {0, 1, 0}, {-0.5f, 0.5f, 0.5f},
                                     1.5f, sign);
    }
    // Symbols shown, in slot order (lowest digit first).
    static std::vector<DrawNumberSprite::NumController*> Shown(DrawNumberSprite* n)
    {
        // The pointers are borrowed: the number keeps owning its slots. Inactive slots are skipped
        // without changing the order, so index 0 is the lowest digit and a sign, if there is one,
        // comes last.
        std::vector<DrawNumberSprite::NumController*> out;
        for (auto& c : n->_numParams)
            if (c->_trans && c->_trans->ActiveSelf()) out.push_back(c.get());
        return out;
    }
    ClientEngine engine;
    Transform* target = nullptr;
};

}  // namespace

TEST_F(Effects, AnEffectPlaysOutAndItsObjectIsReused)
{
    using T = EffectManager::eEffectType;
    EffectManager::SetEffect(T::Dead, {1, 2, 3});
    // The pools are indexed by effect type. at() throws on an empty list, so an effect that was
    // never pooled fails the test here.
    GameObject* first = EffectManager::Instance()->_effectPool[0].GetList().at(0).Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTransform()->Position(), (Vector3{1, 2, 3}));
    engine.Step(kDt);
    EXPECT_TRUE(first->ActiveSelf());
    int particles = 0;
    // An effect may consist of several particle systems in its children, so their counts are
    // summed.
    for (ParticleSystem* ps : first->GetComponentsInChildren<ParticleSystem>()) particles += ps->ParticleCount();
    EXPECT_GT(particles, 0);

    // Every burst has died out within a few seconds; the effect switched itself off.
    Run(4);
    EXPECT_FALSE(first->ActiveSelf());

    // The next one of the type takes the same object and plays it again.
    EffectManager::SetEffect(T::Dead, {-4, 0, 0});
    engine.Step(kDt);
    EXPECT_TRUE(first->ActiveSelf());
    // Still one entry: the finished object was inactive and could be taken, so nothing was added
    // to the pool.
    EXPECT_EQ(EffectManager::Instance()->_effectPool[0].GetList().size(), 1u);
    particles = 0;
    for (ParticleSystem* ps : first->GetComponentsInChildren<ParticleSystem>()) particles += ps->ParticleCount();
    EXPECT_GT(particles, 0);
    // While it plays, another is a new object.
    EffectManager::SetEffect(T::Dead, {0, 0, 0});
    EXPECT_EQ(EffectManager::Instance()->_effectPool[0].GetList().size(), 2u);

    // Every type has a look; a type outside the table is ignored.
    for (int t = 0; t < EffectManager::t_effectTypeCount; ++t) EffectManager::SetEffect(static_cast<T>(t), {});
    // Values from both sides of the range are tried, because a cast can produce either. Neither
    // may be used as an index into the pools.
    EffectManager::SetEffect(T::Max, {});
    EffectManager::SetEffect(static_cast<T>(-1), {});
    for (int t = 0; t < EffectManager::t_effectTypeCount; ++t)
        EXPECT_FALSE(EffectManager::Instance()->_effectPool[t].GetList().empty()) << t;
}

TEST_F(Effects, DigitsStandCentredWithTheLowestRightmost)
{
    DrawNumberSprite* zero = Show(0);
    ASSERT_NE(zero, nullptr);
    engine.Step(kDt);
    ASSERT_EQ(Shown(zero).size(), 1u) << "a damage of 0 shows a single 0";
    // With n symbols 1.25 apart, slot i stands at ((n - 1) / 2 - i) * 1.25. A single symbol is
    // therefore at 0, and three are at 1.25, 0 and -1.25.
    EXPECT_FLOAT_EQ(Shown(zero)[0]->_offsetPos.x, 0);
    // The target's (3, 0, -2) plus the offset (0, 1, 0) passed by Show.
    EXPECT_EQ(zero->GetTransform()->Position(), (Vector3{3, 1, -2}));
    EXPECT_EQ(zero->GetTransform()->LocalScale(), (Vector3{-0.5f, 0.5f, 0.5f}));

    DrawNumberSprite* n = Show(987);
    ASSERT_NE(n, zero) << "the first is still showing";
    engine.Step(kDt);
    auto s = Shown(n);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_FLOAT_EQ(s[0]->_offsetPos.x, 1.25f);
    EXPECT_FLOAT_EQ(s[1]->_offsetPos.x, 0);
    EXPECT_FLOAT_EQ(s[2]->_offsetPos.x, -1.25f);
    // Slot 0 shows the picture of the lowest digit.
    const auto& sheet = n->_numSprites;
    // Finds a symbol's picture by comparing its material's horizontal texture offset with each
    // sprite's, and gives -1 if none matches. The sheet comes from n, yet it also serves the later
    // numbers because they share its look.
    auto pictureOf = [&](DrawNumberSprite::NumController* c) {
        Vector2 off = c->_image->material->mainTextureOffset;
        for (size_t i = 0; i < sheet.size(); ++i)
            if (std::fabs(sheet[i]->uv.x - off.x) < 1e-6f) return static_cast<int>(i);
        return -1;
    };
    EXPECT_EQ(pictureOf(s[0]), 7);
    EXPECT_EQ(pictureOf(s[2]), 9);

    // A sign stands left of the digits, one empty symbol width between.
    DrawNumberSprite* minus = Show(-42, Anim::None, Sign::Minus);
    engine.Step(kDt);
    s = Shown(minus);
    ASSERT_EQ(s.size(), 3u);
    // Only the two digits are centred, at plus and minus 0.625. The next place, -1.875, stays
    // empty and the sign takes the one after it: 0.625 - 3 * 1.25 = -3.125.
    EXPECT_FLOAT_EQ(s[0]->_offsetPos.x, 0.625f);
    EXPECT_FLOAT_EQ(s[1]->_offsetPos.x, -0.625f);
    EXPECT_FLOAT_EQ(s[2]->_offsetPos.x, -3.125f);
    EXPECT_EQ(pictureOf(s[2]), static_cast<int>(DrawNumberSprite::NumType::NUM_MINUS));

    // Sixteen digits fill every symbol object: the sign has no slot left.
    DrawNumberSprite* big = Show(1234567890123456LL, Anim::Pop, Sign::Plus);
    engine.Step(kDt);
    s = Shown(big);
    ASSERT_EQ(s.size(), 16u);
    // The last symbol is the highest digit, 1, and not the plus that was asked for.
    EXPECT_EQ(pictureOf(s[15]), 1);

    // Digits come out lowest first, so 120 keeps its zero at the front. The array holds no sign:
    // -5 gives just 5, and the sign to draw is passed separately.
    EXPECT_EQ(DrawNumberSprite::IntToArray(120), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(DrawNumberSprite::IntToArray(-5), (std::vector<int>{5}));
}

TEST_F(Effects, SymbolsPopThenTheNumberRisesFadesAndReturnsToItsPool)
{
    DrawNumberSprite* n = Show(345, Anim::RightPop);
    ASSERT_NE(n, nullptr);
    // -1 marks a symbol whose pop has not started yet; the first frame that sees it start
    // overwrites the mark once.
    std::vector<float> popStart(3, -1);
    float t = 0;
    bool settled = false;
    // Thirty frames are one second, less than the 1.5 s the number stays, so all three symbols
    // remain active and indexing s up to 2 is valid.
    for (int frame = 0; frame < 30; ++frame) {
        engine.Step(kDt);
        t += kDt;
        auto s = Shown(n);
        for (size_t i = 0; i < 3; ++i)
            if (popStart[i] < 0 && s[i]->_step >= 1) popStart[i] = t;
        // Edge-on while waiting for its turn.
        if (popStart[2] < 0) EXPECT_NEAR(s[2]->_trans->GetTransform()->LocalEulerAngles().y, 90, 1e-3f);
        // Overwritten every frame, so after the loop it tells the state on the last one.
        settled = s[2]->_step >= 2;
    }
    // Each symbol starts 0.075 s after the one before. That is 2.25 frames, which can only be
    // observed as 2 or 3, hence the tolerance of one frame.
    EXPECT_NEAR(popStart[1] - popStart[0], 0.075f, kDt + 1e-4f);
    EXPECT_NEAR(popStart[2] - popStart[0], 0.15f, kDt + 1e-4f);
    ASSERT_TRUE(settled) << "a pop takes a third of a second";
    auto s = Shown(n);
    EXPECT_EQ(s[2]->_trans->GetTransform()->LocalScale(), (Vector3{1, 1, 1}));
    EXPECT_NEAR(s[2]->_trans->GetTransform()->LocalPosition().y, 0, 1e-5f);

    // 1.5 s shown, then 0.5 s rising two units while fading.
    Run(1.5f - t + 0.25f);
    // The loop used about one second, so the run above ends near 1.75 s, halfway through the fade.
    EXPECT_EQ(n->_state, DrawNumberSprite::State::Out);
    s = Shown(n);
    // Two units in half a second is 4 * _timer, and the alpha falls by 2 * _timer: at 0.25 s that
    // gives a height of 1 and an alpha of 0.5. Using the number's own timer keeps frame rounding
    // out of the check.
    EXPECT_NEAR(s[0]->_trans->GetTransform()->LocalPosition().y, 2 * 2 * n->_timer, 1e-4f);
    EXPECT_NEAR(s[0]->_image->material->color.a, 1 - 2 * n->_timer, 1e-4f);
    Run(0.35f);
    EXPECT_FALSE(n->GetGameObject()->ActiveSelf());
    EXPECT_EQ(Show(6), n) << "the pool hands the finished number out again";

    // No target or no such look: nothing.
    EXPECT_EQ(NumEffectManager::Set(1, NumEffectManager::eNumType::Max, Anim::Pop, target, {}, {1, 1, 1}, 1, Sign::None), nullptr);
    EXPECT_EQ(NumEffectManager::Set(1, NumEffectManager::eNumType::CommonBlue, Anim::Pop, nullptr, {}, {1, 1, 1}, 1, Sign::None),
              nullptr);
}

TEST_F(Effects, SparklesScrollingAndConstantRates)
{
    // A sparkle every 0.2 s over the badge's parent, each fading out in 0.5 s.
    Canvas* canvas = SceneUi::CreateCanvas("Canvas");
    RectTransform* frame = SceneUi::CreateRect("Frame", canvas->GetTransform(), {0.5f, 0.5f}, {0, 0}, {200, 100});
    RectTransform* badge = SceneUi::CreateRect("Badge", frame->GetTransform(), {0.5f, 0.5f}, {0, 0}, {40, 40});
    // The badge itself is passed in; after the first frame the field holds the badge's parent.
    auto* sparkles = badge->GetGameObject()->AddComponentWith<BadgeParticle>([&](BadgeParticle& b) { b._parentTransform = badge; });
    auto active = [&] {
        int n = 0;
        for (auto& p : sparkles->_particles) n += p && p->GetGameObject()->ActiveSelf();
        return n;
    };
    engine.Step(kDt);
    EXPECT_EQ(active(), 0);
    EXPECT_EQ(sparkles->_parentTransform.Get(), frame) << "sparkles spread over the parent";
    Run(0.5f);
    // Sparkles are due at about 0.2 and 0.4 s, and the first has not yet lived its half second.
    EXPECT_EQ(active(), 2);
    for (auto& p : sparkles->_particles) {
        if (!p->GetGameObject()->ActiveSelf()) continue;
        Vector2 pos = p->GetComponent<RectTransform>()->AnchoredPosition();
        // The frame is 200 by 100, so 80 and 40 are four fifths of its half width and half height.
        EXPECT_LE(std::fabs(pos.x), 80.0f);
        EXPECT_LE(std::fabs(pos.y), 40.0f);
        EXPECT_LT(p->_image->color.a, 1.0f);
    }
    // Half a second each, one every 0.2 s or so: two or three at a time, never more.
    for (int i = 0; i < 90; ++i) {
        engine.Step(kDt);
        EXPECT_GE(active(), 2);
        EXPECT_LE(active(), 3);
    }

    auto* quad = MeshRenderer::CreatePrimitive(PrimitiveType::Quad, Color::White());
    // The start offset must not survive: the values expected below are made of time and speed
    // alone, so scrolling replaces the offset and does not add to it.
    quad->material->mainTextureOffset = {0.7f, 0.7f};
    auto* scroll = quad->GetGameObject()->AddComponentWith<UVScroll>([](UVScroll& u) { u._scrollSpeed = {0.25f, -0.5f}; });
    auto* mover = quad->GetGameObject()->AddComponentWith<TransformAddtive>([](TransformAddtive& t) {
        t._addVector = {1, 0, 2};
        t._addRotate = {0, 90, 0};
        t._addScale = {0.5f, 0, 0};
    });
    const double t0 = engine.GetTime().time;
    Run(1);
    const double t = engine.GetTime().time;
    Vector2 off = quad->material->mainTextureOffset;
    // The offset follows the engine's total time, not the time since the component was added. At t
    // = 4.5 x would be 1.125, wrapped to 0.125; y would be -2.25, where fmod gives -0.25 and
    // adding 1 gives 0.75.
    EXPECT_NEAR(off.x, std::fmod(t * 0.25, 1.0), 1e-4);
    // Backwards scrolling wraps into 0..1 too.
    EXPECT_NEAR(off.y, std::fmod(t * -0.5, 1.0) + 1, 1e-4);
    const float moved = static_cast<float>(t - t0) - kDt;  // the first frame ran before the components did
    Transform* tr = quad->GetTransform();
    EXPECT_NEAR(tr->Position().x, moved, 2 * kDt);
    // Moves at two units a second, so a frame of timing error counts double and the tolerance does
    // too.
    EXPECT_NEAR(tr->Position().z, 2 * moved, 4 * kDt);
    EXPECT_NEAR(tr->LocalScale().x, 1 + 0.5f * moved, kDt);
    EXPECT_FLOAT_EQ(tr->LocalScale().y, 1);
    EXPECT_NEAR(tr->Forward().x, std::sin(90 * moved * Mathf::Deg2Rad), 0.05f);
    (void)scroll;
    (void)mover;
}
