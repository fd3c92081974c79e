/*
 * Checks how form fields are encoded and how a request ends under three setups: a null backend, no
 * backend at all, and curl against a closed port. A request is created, handed to Send and then
 * watched through IsDone and Error. With a backend it finishes during a later engine step, so
 * those tests must step the engine; without one it has already failed when Send returns.
 */
#include "engine/web/WebRequest.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/ClientEngine.h"
#include "engine/web/WebBackend.h"

using namespace engine;

TEST(WebForm, EncodesFieldsInOrder)
{
    WebForm f;
    f.AddField("userid", "neko 01");
    f.AddField("password", "a&b=c%d+e");
    f.AddField("nickname", "ねこ");
    f.AddField("empty", "");
    EXPECT_EQ(f.Encode(), "userid=neko%2001&password=a%26b%3Dc%25d%2Be&nickname=%E3%81%AD%E3%81%93&empty=");
    // The length is passed explicitly because the literal starts with a zero byte, which would
    // otherwise end the string at once.
    EXPECT_EQ(UrlEncode(std::string("\0\r\n-._~", 7)), "%00%0D%0A-._~");
}

TEST(WebBackend, NullTwinFailsEveryRequestNextFrame)
{
    ClientEngine engine({}, {.web = Backend::Null});
    auto* null = engine.Get<NullWebBackend>();
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(engine.Get<CurlWebBackend>(), nullptr);
    auto r = WebRequest::Post("http://127.0.0.1:1/x", {}, {{"Cookie", "a=1"}});
    WebRequest::Send(r);
    EXPECT_FALSE(r->IsDone());
    engine.Step(1.0f / 30);
    EXPECT_TRUE(r->IsDone());
    EXPECT_FALSE(r->Error().empty());
    ASSERT_EQ(null->Started().size(), 1u);
}

TEST(WebBackend, AnEngineWithoutABackendFailsRequestsAtOnce)
{
    Engine engine;
    auto r = WebRequest::Get("http://127.0.0.1:1/x");
    WebRequest::Send(r);
    EXPECT_TRUE(r->IsDone());
    EXPECT_FALSE(r->Error().empty());
}

TEST(WebBackend, CurlReportsAnUnreachableServerWithoutBlocking)
{
    ClientEngine engine;
    // Port 1 on loopback: nothing listens there, so the connection is refused at once.
    auto r = WebRequest::Get("http://127.0.0.1:1/Pomtaro/currentVersion.txt");
    WebRequest::Send(r);
    // The cap on steps turns a request that never finishes into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 3000 && !r->IsDone(); ++i) engine.Step(1.0f / 30);
    ASSERT_TRUE(r->IsDone());
    EXPECT_FALSE(r->Error().empty());
    EXPECT_EQ(engine.Get<CurlWebBackend>()->InFlight(), 0u);
}
