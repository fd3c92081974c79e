#pragma once
// A whole headless game client on a thread of its own, from the boot scene on, against real
// services: the test hands it work between frames (Do), waits for conditions it checks on
// its own thread (WaitFor), and uses the interface by name as a player would. Frames are
// paced at twice real time, so that the game's own time limits keep their meaning while
// the network answers; FastForward lets game time run ahead without pacing.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/integration/Deadline.h"
#include "tests/integration/ProcessHarness.h"

namespace engine {
class Engine;
}

namespace webapi_test {
class Server;
}

namespace testing_support {

// A real-time service's environment that links it to this web API.
Environment LinkedTo(const webapi_test::Server& web);

// The three services on loopback, each on a free port, and the settings a client needs for them.
class GameServers {
public:
    // Extra settings of the web API (POMTARO_<KEY> variables).
    // roomSettings: the room service's (POMTARO_<KEY> variables) besides its link.
    explicit GameServers(std::map<std::string, std::string> webSettings = {},
                         std::map<std::string, std::string> roomSettings = {});
    ~GameServers();
    std::map<std::string, std::string> ClientSettings() const;

    std::unique_ptr<webapi_test::Server> web;
    std::unique_ptr<ServerProcess> room, chat;
};

// A fresh temporary directory, removed with its contents at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

class GameClient {
public:
    // settings: the client's settings (service addresses); dataDir: its persistent data
    // (a fresh temporary one, removed with the client, when empty).
    explicit GameClient(std::map<std::string, std::string> settings, std::string dataDir = "");
    ~GameClient();
    GameClient(const GameClient&) = delete;
    GameClient& operator=(const GameClient&) = delete;

    const std::string& DataDir() const { return _dataDir; }

    // Runs f on the client's thread between two frames (a client stuck in a frame ends the test).
    template <class F> auto Do(F&& f) -> decltype(f())
    {
        using R = decltype(f());
        auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(f));
        std::future<R> result = task->get_future();
        Post([task] { (*task)(); });
        return Await(result, "a job on a game client's thread");
    }
    // Checks done() between frames until it holds; false after the deadline.
    bool WaitFor(std::function<bool()> done, double seconds = 30);
    // Runs frames without pacing until this much game time has passed.
    void FastForward(float seconds);

    // The interface (each waits until the element can be used; false after the deadline).
    bool Click(const std::string& name, double seconds = 30);
    bool ClickText(const std::string& text, double seconds = 30);
    bool Type(const std::string& name, const std::string& text, double seconds = 30);
    // An open popup whose message contains piece.
    bool WaitPopup(const std::string& piece, double seconds = 30);
    std::vector<std::string> Popups();
    // Answers the newest open popup with its OK (or Yes) button.
    bool ClosePopup(const std::string& button = "ButtonOK");
    std::string Scene();
    // The login form, or the lobby, waiting for the player.
    bool WaitLoginMain(double seconds = 30);
    bool WaitLobbyMain(double seconds = 30);
    std::string LoginState();
    std::string RoomState();

    // The whole login from the login scene's Main state to the lobby's Main state, answering
    // the new-account notice and leaving the nickname as the server made it.
    bool LogIn(const std::string& id, const std::string& pw);

private:
    void Post(std::function<void()> job);
    void Run(std::map<std::string, std::string> settings);

    std::unique_ptr<TempDir> _ownDataDir;
    std::string _dataDir;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    bool _stop = false;
    float _fastForward = 0;
    std::future<void> _finished;
    std::thread _thread;
};

}  // namespace testing_support
