#pragma once
// A headless game client on a thread of its own, in a battle in a room of the real room
// service: it logs into the lobby with a signed ticket, creates or joins the room through
// the connection manager, and loads a battle scene whose tanks and managers are the game's
// own. Frames advance by exactly 1/30 s of game time, paced at 30 a second of real time;
// the test reaches into a client only between two of its frames (Run), so nothing is
// shared between threads.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "tests/integration/Deadline.h"

namespace engine {
class ClientEngine;
}

namespace testing_support {

class BattleClient {
public:
    struct Options {
        std::string roomAddress;
        std::string login;
        int16_t character = 0;
        int16_t rate = 1500;
        uint32_t wins = 0, losses = 0;
        // The battle scene to load in the room: "battleTest" (the small arena with the tank,
        // shot, item and effect managers, the controls and the feed) unless set.
        std::string scene = "battleTest";
    };

    explicit BattleClient(Options options);
    ~BattleClient();
    BattleClient(const BattleClient&) = delete;
    BattleClient& operator=(const BattleClient&) = delete;

    // Runs fn on the client's thread between two frames and hands back what it returns.
    template <class F> auto Run(F fn) -> decltype(fn())
    {
        std::packaged_task<decltype(fn())()> task(std::move(fn));
        auto result = task.get_future();
        Post([&task] { task(); });
        return Await(result, "a job on a battle client's thread");
    }
    // Polls done() between frames until it holds; false after the (generous) deadline.
    bool WaitFor(const std::function<bool()>& done, double seconds = 30);
    // Into the lobby, then the room (made or joined), then the battle scene with the tank.
    // False, with the reason in the test log, when a step fails.
    bool Enter(const std::string& roomName, bool create);
    // The client's one-line JSON status.
    std::string Status();

    const Options& GetOptions() const { return _options; }

    // The test battle scenes; registered once per process. kItemScene is "battleTest" with a
    // row of kItemBoxes boxes that come back kBoxRespawnTime seconds after they break.
    static void RegisterTestScenes();
    static constexpr const char* kItemScene = "itemRoomTest";
    static constexpr int kItemBoxes = 4;
    static constexpr float kBoxRespawnTime = 2;

private:
    void Main(std::promise<void>& started);
    void Post(std::function<void()> job);

    Options _options;
    std::unique_ptr<engine::ClientEngine> _engine;
    std::mutex _mutex;
    std::deque<std::function<void()>> _jobs;
    bool _stop = false;
    std::future<void> _finished;
    std::thread _thread;
};

}  // namespace testing_support
