#include "server/realtime/KillWitness.h"

#include <gtest/gtest.h>

#include "common/RemoteCalls.h"

using server::KillWitness;
using common::ValueList;

namespace {

int Call(const char* name) { return common::FindRemoteCall(name); }
ValueList Shot(int16_t owner, int64_t at) { return {owner, int16_t{1}, int16_t{0}, at, at, int16_t{5}}; }
ValueList Dead(int16_t victim, int16_t killer) { return {victim, killer}; }
ValueList Placed(int16_t who, int64_t at) { return {who, at}; }

struct Room {
    KillWitness witness{KillWitness::Options{1.0, 3, 600}};
    KillWitness::Life a{0}, k{0};
    std::optional<KillWitness::Death> Die(double now)
    {
        auto d = witness.Saw(k, "kuro", Call("RPCDead"), Dead(2, 1), &a, "aka", now);
        witness.Saw(k, "kuro", Call("RPCRespawn"), Placed(2, 0), nullptr, "", now);
        return d;
    }
    void Shoot(double now, int64_t at = 0) { witness.Saw(a, "aka", Call("RPCShoot"), Shot(1, at), nullptr, "", now); }
};

}  // namespace

TEST(KillWitness, AKillNeedsAReachingShotAndALifeOfAWhile)
{
    struct Case {
        const char* what;
        bool shot;
        int64_t from;      // packed place of the shot
        double shotAt, diesAt;
        bool kill;
    };
    const Case cases[] = {
        {"a shot near, a second after entering", true, 1000, 1.5, 2.0, true},
        {"no shot", false, 0, 0, 2.0, false},
        {"died too soon after entering", true, 0, 0.2, 0.5, false},
        {"a shot 200 units away", true, 20000, 1.5, 2.0, false},
        {"a shot a minute before", true, 0, 1.0, 61.0, false},
    };
    for (const Case& c : cases) {
        Room r;
        r.witness.Saw(r.k, "kuro", Call("RPCUpdateTransform"), Placed(2, 0), nullptr, "", 0.1);
        if (c.shot) r.Shoot(c.shotAt, c.from);
        auto d = r.Die(c.diesAt);
        ASSERT_TRUE(d) << c.what;
        EXPECT_EQ(!d->killer.empty(), c.kill) << c.what;
    }
}

TEST(KillWitness, ADeathOncePerLifeAndAFewKillsPerPair)
{
    Room r;
    double t = 0;
    int counted = 0, uncounted = 0;
    for (int i = 0; i < 6; ++i) {
        t += 2;
        r.Shoot(t - 0.5);
        auto d = r.Die(t);
        ASSERT_TRUE(d);
        ASSERT_EQ(d->killer, "aka");
        (d->counted ? counted : uncounted) += 1;
    }
    EXPECT_EQ(counted, 3);
    EXPECT_EQ(uncounted, 3);
    EXPECT_FALSE(r.witness.Saw(r.k, "kuro", Call("RPCDead"), Dead(2, 1), &r.a, "aka", t + 0.1).has_value() &&
                 r.witness.Saw(r.k, "kuro", Call("RPCDead"), Dead(2, 1), &r.a, "aka", t + 0.2).has_value())
        << "dead once per life";
    t += 600;
    r.Shoot(t - 0.5);
    r.witness.Saw(r.k, "kuro", Call("RPCRespawn"), Placed(2, 0), nullptr, "", t - 2);
    auto later = r.witness.Saw(r.k, "kuro", Call("RPCDead"), Dead(2, 1), &r.a, "aka", t);
    ASSERT_TRUE(later);
    EXPECT_TRUE(later->counted) << "a new window";
}
