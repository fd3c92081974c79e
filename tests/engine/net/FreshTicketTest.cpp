// Each try to get back asks for a fresh ticket first: a passing failure is one more failed
// try inside the window, a refusal ends the tries, and an answer nobody waits for any more
// changes nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "engine/net/FreshTicket.h"

using engine::net::FreshTicket;
using engine::net::Retries;
using Answer = FreshTicket::Answer;

namespace {

// The clock the clients' tries run on.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
// Well past any back-off, still inside the window.
double Later() { return Now() + 10; }

struct Trier {
    Trier()
    {
        fresh.SetSource([this](FreshTicket::Done done) { pending = std::move(done); });
        retries.Begin(Now(), 20);
    }
    void Try()
    {
        ASSERT_TRUE(retries.Due(Later()));
        fresh.Try(retries, ticket, [this] { return ++connects, true; }, [this] { ++refusals; });
    }
    void Answer(FreshTicket::Answer a, const std::string& t = "")
    {
        ASSERT_TRUE(pending);
        auto done = std::move(*pending);
        pending.reset();
        done(a, t);
    }

    FreshTicket fresh;
    Retries retries;
    std::string ticket = "first";
    std::optional<FreshTicket::Done> pending;
    int connects = 0, refusals = 0;
};

}  // namespace

TEST(FreshTicket, AFreshTicketIsShownOnTheConnectThatFollows)
{
    Trier t;
    t.Try();
    EXPECT_EQ(t.connects, 0) << "no connect before the ticket";
    t.Answer(Answer::Fresh, "second");
    EXPECT_EQ(t.ticket, "second");
    EXPECT_EQ(t.connects, 1);
}

TEST(FreshTicket, APassingFailureIsAFailedTryAndTheNextOneAsksAgain)
{
    Trier t;
    t.Try();
    t.Answer(Answer::TryLater);
    EXPECT_EQ(t.connects, 0);
    EXPECT_EQ(t.refusals, 0);
    EXPECT_TRUE(t.retries.Trying());
    EXPECT_FALSE(t.retries.Due(Now())) << "the next try waits its back-off";
    t.Try();
    t.Answer(Answer::Fresh, "second");
    EXPECT_EQ(t.connects, 1);
    EXPECT_EQ(t.ticket, "second");
}

TEST(FreshTicket, ARefusalEndsTheTriesWithoutAConnect)
{
    Trier t;
    t.Try();
    t.Answer(Answer::Refused);
    EXPECT_EQ(t.refusals, 1);
    EXPECT_EQ(t.connects, 0);
    EXPECT_EQ(t.ticket, "first");
}

TEST(FreshTicket, AnAnswerAfterTheTriesStoppedOrAfterCancelGoesNowhere)
{
    for (bool cancel : {false, true}) {
        Trier t;
        t.Try();
        if (cancel) t.fresh.Cancel();
        else t.retries.Stop();
        t.Answer(Answer::Fresh, "late");
        EXPECT_EQ(t.connects, 0) << cancel;
        EXPECT_EQ(t.ticket, "first") << cancel;
    }
}

TEST(FreshTicket, WithoutASourceTheFirstTicketIsShownAgainAtOnce)
{
    FreshTicket fresh;
    Retries retries;
    retries.Begin(Now(), 20);
    ASSERT_TRUE(retries.Due(Later()));
    std::string ticket = "first";
    int connects = 0;
    fresh.Try(retries, ticket, [&] { return ++connects, false; }, [] {});
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(ticket, "first");
    EXPECT_FALSE(retries.Due(Now())) << "a connect that could not start is a failed try";
}
