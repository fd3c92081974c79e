// Common helpers, list helpers and their failures, the object pool, the camera aspect.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "common/Log.h"
#include "engine/core/RectOffsets.h"
#include "engine/render/Camera.h"
#include "game/foundation/CameraAspectController.h"
#include "game/foundation/Common.h"
#include "game/foundation/GameObjectPool.h"
#include "game/foundation/ListExtension.h"

using namespace game;
using Dir = Common::eDirection;

TEST(Common, DirectionTurns)
{
    // These identities tie the three turns to each other: four right turns come full circle, a
    // left turn undoes a right one, and two right turns equal a reverse. The fixed examples after
    // the loop then settle which way is right.
    for (Dir d : {Dir::Up, Dir::Down, Dir::Right, Dir::Left}) {
        Dir r = d;
        for (int i = 0; i < 4; ++i) r = Common::RotationRight(r);
        EXPECT_EQ(r, d);
        EXPECT_EQ(Common::RotationReverse(Common::RotationReverse(d)), d);
        EXPECT_EQ(Common::RotationLeft(Common::RotationRight(d)), d);
        EXPECT_EQ(Common::RotationRight(Common::RotationRight(d)), Common::RotationReverse(d));
    }
    EXPECT_EQ(Common::RotationRight(Dir::Up), Dir::Right);
    EXPECT_EQ(Common::RotationRight(Dir::Right), Dir::Down);
    EXPECT_EQ(Common::RotationLeft(Dir::Up), Dir::Left);
    EXPECT_EQ(Common::RotationReverse(Dir::Left), Dir::Right);
    // Max is not a direction, and the turns hand it back unchanged.
    for (auto f : {&Common::RotationReverse, &Common::RotationRight, &Common::RotationLeft})
        EXPECT_EQ(f(Dir::Max), Dir::Max);
    EXPECT_EQ(static_cast<int>(Common::eDirectionLR::Left), 1);
}

TEST(Common, BoundsChecks)
{
    std::vector<int> list{1, 2, 3};
    std::array<int, 2> array{};
    const std::vector<int>* none = nullptr;
    // The indexes cover both sides of each boundary: 2 is the last valid index of the list but one
    // past the end of the array, and 3 is past the end of both.
    for (int i : {-1, 0, 2, 3}) {
        EXPECT_EQ(Common::CheckList(&list, i), i >= 0 && i < 3) << i;
        EXPECT_EQ(Common::CheckArray(&array, i), i >= 0 && i < 2) << i;
        // A null container is an ordinary input here: the check answers false whatever the index.
        EXPECT_FALSE(Common::CheckList(none, i));
        EXPECT_FALSE(Common::CheckArray(none, i));
    }
    // The length comes first and the index second, so an empty array has no valid index, not even
    // 0.
    EXPECT_FALSE(Common::CheckArrayLength(0, 0));
    EXPECT_TRUE(Common::CheckArrayLength(1, 0));
}

TEST(Common, DecayAndBlendCountSixteenMillisecondSteps)
{
    Engine engine;
    // Whole 16 ms steps are counted, with at least one per frame: 33.3 ms hold two, 50 ms hold
    // three, and a frame of no length still counts as one.
    const std::pair<float, int> frames[] = {{0, 1}, {0.010f, 1}, {1 / 60.0f, 1}, {1 / 30.0f, 2}, {0.05f, 3}};
    for (auto [dt, steps] : frames) {
        engine.Step(dt);
        EXPECT_EQ(Common::DecaySteps(Time::DeltaTime()), steps) << dt;
        // The factor is applied once per step, so 8 becomes 4 after one step and 2 after two.
        EXPECT_FLOAT_EQ(Common::GetDecay(8, 0.5f), 8 * std::pow(0.5f, steps)) << dt;
        // Half of the remaining distance is covered per step, on each axis by itself. From 0
        // towards 16, two steps reach 12.
        Vector3 blended = Common::GetSlerp({0, 0, 0}, {16, -16, 0}, 0.5f);
        EXPECT_FLOAT_EQ(blended.x, 16 - 16 * std::pow(0.5f, steps)) << dt;
        EXPECT_FLOAT_EQ(blended.y, -(16 - 16 * std::pow(0.5f, steps))) << dt;
    }
    // A quarter turn points along +x. The angle lies in the x-z plane, so y stays 0.
    Vector3 v = Common::GetVectorFromRadAngle(Mathf::PI / 2);
    EXPECT_NEAR(v.x, 1, 1e-6f);
    EXPECT_EQ(v.y, 0);
    EXPECT_NEAR(v.z, 0, 1e-6f);
}

TEST(Common, HitTestsIncludeEdges)
{
    // Rectangles by left-top and right-bottom, y up.
    EXPECT_TRUE(Common::HitRect({0, 2}, {2, 0}, {2, 2}, {4, 0}));     // shared edge
    EXPECT_TRUE(Common::HitRect({0, 2}, {2, 0}, {2, 4}, {3, 2}));     // shared corner
    // A gap of 0.01 is enough to separate the rectangles, which shows that the edge test has no
    // tolerance.
    EXPECT_FALSE(Common::HitRect({0, 2}, {2, 0}, {2.01f, 2}, {4, 0}));
    EXPECT_FALSE(Common::HitRect({0, 2}, {2, 0}, {0, 5}, {2, 2.01f}));
    EXPECT_TRUE(Common::HitRect({0, 2}, {2, 0}, Vector2{2, 0}));
    EXPECT_FALSE(Common::HitRect({0, 2}, {2, 0}, Vector2{1, 2.5f}));
    // The box is given by its corner with the smallest x and largest y and z, then the opposite
    // corner. The point tested lies exactly on a corner of the box.
    EXPECT_TRUE(Common::HitAABB(Vector3{0, 2, 2}, Vector3{2, 0, 0}, Vector3{2, 0, 2}));
    EXPECT_FALSE(Common::HitAABB(Vector3{0, 2, 2}, Vector3{2, 0, 0}, Vector3{1, 1, -0.1f}));
    // The number is half the edge of a cube around the centre, here spanning 0 to 2 on each axis.
    // The point {0, 2, 1} is about 1.41 from the centre, so a sphere of radius 1 would miss it.
    EXPECT_TRUE(Common::HitAABB(Vector3{1, 1, 1}, 1.0f, Vector3{0, 2, 1}));
    EXPECT_FALSE(Common::HitAABB(Vector3{1, 1, 1}, 1.0f, Vector3{1, 1, 2.1f}));
}

namespace {
// Records the offsets it is given. Starting at 5 instead of 0 makes a reset to zero visible.
struct FakeRect : Component, RectOffsets {
    Vector2 min{5, 5}, max{5, 5};
    void SetOffsetMin(Vector2 v) override { min = v; }
    void SetOffsetMax(Vector2 v) override { max = v; }
};
}  // namespace

TEST(Common, ReparentingResetsTheChild)
{
    Engine engine;
    GameObject* parent = GameObject::Create("parent");
    // The parent is moved, scaled and turned so that values left over from either object would
    // show up in the child.
    parent->GetTransform()->SetPosition({10, 0, 0});
    parent->GetTransform()->SetLocalScale({2, 2, 2});
    parent->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject* child = GameObject::Create("child");
    child->GetTransform()->SetPosition({3, 4, 5});
    child->GetTransform()->SetLocalScale({7, 7, 7});
    Common::SetParent3D(child->GetTransform(), parent->GetTransform());
    EXPECT_EQ(child->GetTransform()->Parent(), parent->GetTransform());
    EXPECT_EQ(child->GetTransform()->LocalPosition(), Vector3::Zero());
    EXPECT_EQ(child->GetTransform()->LocalScale(), Vector3::One());
    // The child's world rotation is reset, not its local one: it is unturned although the parent
    // is turned by 90 degrees. The absolute value is used because a quaternion and its negative
    // are the same rotation.
    Quaternion world = child->GetTransform()->Rotation();
    EXPECT_NEAR(std::abs(world.w), 1, 1e-6f);

    GameObject* ui = GameObject::Create("ui");
    auto* rect = ui->AddComponent<FakeRect>();
    // The last argument decides whether the offsets are cleared, so the 5s must survive this first
    // call.
    Common::SetParent2D(ui->GetTransform(), parent->GetTransform(), false);
    EXPECT_EQ(rect->min, Vector2(5, 5));
    Common::SetParent2D(ui->GetTransform(), parent->GetTransform(), true);
    EXPECT_EQ(rect->min, Vector2::Zero());
    EXPECT_EQ(rect->max, Vector2::Zero());
    // A null child must be tolerated by both functions.
    Common::SetParent3D(nullptr, parent->GetTransform());
    Common::SetParent2D(nullptr, parent->GetTransform(), true);
}

namespace {
// Collects error lines for as long as it lives. The sink belongs to the current thread and
// captures this, so the destructor takes it out again.
struct LogCapture {
    std::vector<std::string> errors;
    LogCapture()
    {
        common::Log::SetThreadSink([this](common::LogLevel level, const std::string& line) {
            if (level == common::LogLevel::Error) errors.push_back(line);
        });
    }
    ~LogCapture() { common::Log::SetThreadSink({}); }
};
}  // namespace

TEST(ListExtension, HelpersKeepFirstOccurrences)
{
    EngineOptions options;
    // With a fixed seed the shuffle and the random picks repeat on every run. Otherwise the checks
    // that the order changed and that every entry was picked could fail by chance.
    options.randomSeed = 1;
    Engine engine(std::move(options));
    std::vector<std::string> list{"A", "B", "A", "C", "B"};
    ListExtension::RemoveDuplicate(list);
    EXPECT_EQ(list, (std::vector<std::string>{"A", "B", "C"}));
    ListExtension::AddToNotDuplicate(list, std::string("B"));
    ListExtension::AddToNotDuplicate(list, std::string("D"));
    EXPECT_EQ(list, (std::vector<std::string>{"A", "B", "C", "D"}));

    std::vector<int> numbers{7, 3, 7, 9};
    // Index 2 selects the value 7, but removal goes by value and takes the first match. The result
    // is {3, 7, 9} and not {7, 3, 9}.
    EXPECT_EQ(ListExtension::GetAndRemove(numbers, 2), 7);  // removes the first 7
    EXPECT_EQ(numbers, (std::vector<int>{3, 7, 9}));
    // Pop takes from the end and Dequeue from the front.
    EXPECT_EQ(ListExtension::Pop(numbers), 9);
    EXPECT_EQ(ListExtension::Dequeue(numbers), 3);
    EXPECT_EQ(numbers, std::vector<int>{7});

    std::vector<int> deck(20);
    for (int i = 0; i < 20; ++i) deck[i] = i;
    auto shuffled = deck;
    // Shuffling works in place and returns the same list, so the addresses must match.
    EXPECT_EQ(&ListExtension::Shuffle(shuffled), &shuffled);
    EXPECT_NE(shuffled, deck);
    EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), deck.begin()));

    std::vector<int> seen(20, 0);
    // 400 picks over 20 entries give about 20 each, so an entry that was not picked points to a
    // range that is cut short.
    for (int i = 0; i < 400; ++i) ++seen[ListExtension::GetAtRandom(deck)];
    for (int count : seen) EXPECT_GT(count, 0);
    std::vector<int> pick{4, 4, 5};
    int got = ListExtension::GetAndRemoveAtRandom(pick);
    EXPECT_EQ(pick.size(), 2u);
    // Taking a 4 leaves the other 4 behind, while taking the 5 leaves none.
    EXPECT_EQ(std::count(pick.begin(), pick.end(), got), got == 4 ? 1 : 0);
    // A value that equals nothing still leaves the list one shorter.
    std::vector<float> nan{std::nanf("")};
    // NaN is unequal to itself, so a removal that merely searched for the value would find
    // nothing.
    ListExtension::Pop(nan);
    EXPECT_TRUE(nan.empty());
}

TEST(ListExtension, FailuresLogThenThrowWithTheListUnchanged)
{
    Engine engine;
    LogCapture log;
    std::vector<int> list{1, 2, 3};
    EXPECT_THROW(ListExtension::GetAndRemove(list, 3), std::out_of_range);
    EXPECT_THROW(ListExtension::GetAndRemove(list, -1), std::out_of_range);
    std::vector<int> empty;
    EXPECT_THROW(ListExtension::Pop(empty), std::out_of_range);
    EXPECT_THROW(ListExtension::Dequeue(empty), std::out_of_range);
    EXPECT_THROW(ListExtension::GetAtRandom(empty), std::out_of_range);
    EXPECT_THROW(ListExtension::GetAndRemoveAtRandom(empty), std::out_of_range);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
    // The messages follow the order of the calls. Pop on an empty list asks for index count - 1 =
    // -1 and Dequeue for index 0, so both report a range error, while the two random picks have a
    // message of their own for an empty list.
    EXPECT_EQ(log.errors, (std::vector<std::string>{
                              "リストの範囲を超えています！(ListCount : 3, No : 3)",
                              "リストの範囲を超えています！(ListCount : 3, No : -1)",
                              "リストの範囲を超えています！(ListCount : 0, No : -1)",
                              "リストの範囲を超えています！(ListCount : 0, No : 0)",
                              "リストが空です！",
                              "リストが空です！",
                          }));
}

TEST(GameObjectPool, HandsOutFreeObjectsCyclically)
{
    Engine engine;
    GameObjectPool pool;
    EXPECT_EQ(pool.GetDisabledGameObject(), nullptr);  // empty: at once
    std::vector<GameObject*> objs;
    for (int i = 0; i < 3; ++i) {
        objs.push_back(GameObject::Create("o" + std::to_string(i)));
        objs.back()->SetActive(false);
        pool.Add(objs.back());
    }
    // Stands for a user of the pool: it switches the object on, which is what marks it as busy for
    // later searches.
    auto take = [&] {
        GameObject* o = pool.GetDisabledGameObject();
        if (o) {
            EXPECT_FALSE(o->ActiveSelf());  // handed out still off
            o->SetActive(true);
        }
        return o;
    };
    EXPECT_EQ(take(), objs[0]);
    EXPECT_EQ(take(), objs[1]);
    objs[0]->SetActive(false);
    // Object 0 is free again, but the search goes on from behind the last one handed out and so
    // reaches object 2 first.
    EXPECT_EQ(take(), objs[2]);
    EXPECT_EQ(take(), objs[0]);  // wraps to the start after the last
    EXPECT_EQ(take(), nullptr);  // all busy
    objs[2]->SetActive(false);
    // Objects 1 and 2 are now both free. Object 0 was the last one handed out, so object 1 comes
    // next.
    objs[1]->SetActive(false);
    EXPECT_EQ(take(), objs[1]);  // the failed search left the cursor where it began
    // Destroyed entries are skipped.
    Object::Destroy(objs[2]);
    // The step carries out the destruction. The search then passes over entry 2 and wraps round to
    // object 0.
    engine.Step(0.02f);
    objs[0]->SetActive(false);
    EXPECT_EQ(take(), objs[0]);
    EXPECT_EQ(take(), nullptr);
    // The destroyed object's entry keeps its place in the list.
    EXPECT_EQ(pool.GetList().size(), 3u);
}

TEST(CameraAspectController, LetterboxAndPillarbox)
{
    EngineOptions options;
    options.screenWidth = 900;
    options.screenHeight = 1600;
    Engine engine(std::move(options));
    EXPECT_EQ(CameraAspectController::calcAspect(9, 16), Rect(0, 0, 1, 1));
    engine.SetScreenSize(900, 1800);  // taller than 9:16: bars top and bottom
    Rect tall = CameraAspectController::calcAspect(9, 16);
    // A 9:16 picture 900 wide is 1600 high, so it fills 1600 / 1800 of the screen, and the rest is
    // split evenly above and below.
    EXPECT_FLOAT_EQ(tall.height, 1600.0f / 1800.0f);
    EXPECT_FLOAT_EQ(tall.y, (1 - tall.height) / 2);
    EXPECT_EQ(tall.x, 0);
    engine.SetScreenSize(1280, 720);  // wider: bars left and right
    Rect wide = CameraAspectController::calcAspect(9, 16);
    // A height of 720 allows a width of 720 * 9 / 16 = 405, about 0.316 of 1280, centred between
    // the side bars.
    EXPECT_FLOAT_EQ(wide.width, (720.0f * 9 / 16) / 1280.0f);
    EXPECT_FLOAT_EQ(wide.x, (1 - wide.width) / 2);
    EXPECT_EQ(wide.height, 1);

    GameObject* go = GameObject::Create("Main Camera");
    auto* camera = go->AddComponent<Camera>();
    // The ratio is set in the callback, so it is in place when the controller works out the
    // viewport. The default 9:16 would give side bars here.
    go->AddComponentWith<CameraAspectController>([](CameraAspectController& c) {
        c.x_aspect = 16;
        c.y_aspect = 9;
    });
    EXPECT_EQ(camera->ViewportRect(), Rect(0, 0, 1, 1));  // 16:9 on a 16:9 screen
    // The second controller on the same object overwrites the viewport with the result for its own
    // ratio.
    go->AddComponent<CameraAspectController>();  // 9:16 by default
    EXPECT_EQ(camera->ViewportRect(), wide);
    // A screen without size has no ratio to compare, so the full viewport is returned.
    engine.SetScreenSize(0, 0);
    EXPECT_EQ(CameraAspectController::calcAspect(9, 16), Rect(0, 0, 1, 1));
}
