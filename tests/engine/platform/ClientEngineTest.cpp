// One options value picks a client's backends; clients side by side keep their own.
#include "engine/platform/ClientEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/input/Input.h"
#include "engine/net/RoomConnection.h"
#include "engine/net/TransportBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "engine/web/WebBackend.h"
#include "engine/web/WebRequest.h"

using namespace engine;

TEST(ClientEngine, EachSubsystemIsRealOrNullAsAsked)
{
    struct Case {
        PlatformOptions platform;
        bool curl, enet;
    } cases[] = {
        {{}, true, true},
        {{.web = Backend::Null}, false, true},
        {{.web = Backend::Real, .network = Backend::Null}, true, false},
    };
    for (const Case& c : cases) {
        ClientEngine e({}, c.platform);
        ASSERT_NE(e.Get<RenderSystem>(), nullptr);
        EXPECT_FALSE(e.Get<RenderSystem>()->Draws()) << "headless draws nothing";
        EXPECT_NE(e.Get<InputSystem>(), nullptr);
        EXPECT_NE(e.Get<UiSystem>(), nullptr);
        EXPECT_NE(e.Get<NullAudioBackend>(), nullptr) << "headless plays silently";
        EXPECT_EQ(e.Get<CurlWebBackend>() != nullptr, c.curl);
        EXPECT_EQ(e.Get<NullWebBackend>() != nullptr, !c.curl);
        EXPECT_EQ(e.Get<net::EnetTransportBackend>() != nullptr, c.enet);
        EXPECT_EQ(e.Get<net::NullTransportBackend>() != nullptr, !c.enet);
        EXPECT_EQ(e.ScreenWidth(), 1280);
        EXPECT_EQ(e.ScreenHeight(), 720);
    }
    EXPECT_THROW(ClientEngine({}, {.input = Backend::Real}), std::runtime_error) << "SDL input needs a window";
}

TEST(ClientEngine, AnOfflineClientCannotConnect)
{
    ClientEngine e({}, {.network = Backend::Null});
    EXPECT_FALSE(net::RoomConnection::Client().Connect("127.0.0.1:7701", "pomtaro-room", "1.0", "ticket"));
    EXPECT_EQ(net::RoomConnection::Client().GetState(), net::RoomClient::State::Disconnected);
}

// Clients on threads of one process, at once, each with its own choice of web backend and
// network: none sees another's requests, and each finishes its own.
TEST(ClientEngine, ClientsSideBySideKeepTheirOwnBackends)
{
    constexpr int kClients = 6;
    std::atomic<int> ready{0};
    std::vector<int> recorded(kClients, -1), failed(kClients, 0), connecting(kClients, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i)
        threads.emplace_back([&, i] {
            const bool offline = i % 2 == 0;
            ClientEngine e({}, {.web = offline ? Backend::Null : Backend::Real,
                                .network = offline ? Backend::Null : Backend::Real});
            // Start together, so the clients overlap.
            ++ready;
            while (ready < kClients) std::this_thread::yield();
            std::vector<std::shared_ptr<WebRequest>> requests;
            for (int r = 0; r <= i; ++r) {
                requests.push_back(WebRequest::Get("http://127.0.0.1:1/" + std::to_string(r)));
                WebRequest::Send(requests.back());
            }
            connecting[i] = net::RoomConnection::Client().Connect("127.0.0.1:1", "pomtaro-room", "1.0", "t");
            for (int f = 0; f < 3000; ++f) {
                bool done = true;
                for (auto& r : requests) done = done && r->IsDone();
                if (done) break;
                e.Step(1.0f / 30);
                if (!offline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            for (auto& r : requests) failed[i] += r->IsDone() && !r->Error().empty();
            if (auto* null = e.Get<NullWebBackend>()) recorded[i] = static_cast<int>(null->Started().size());
        });
    for (auto& t : threads) t.join();
    for (int i = 0; i < kClients; ++i) {
        const bool offline = i % 2 == 0;
        EXPECT_EQ(failed[i], i + 1) << "client " << i << ": every request ends, refused or unreachable";
        EXPECT_EQ(recorded[i], offline ? i + 1 : -1) << "client " << i << " records only its own requests";
        EXPECT_EQ(connecting[i], offline ? 0 : 1) << "client " << i;
    }
}
