#pragma once
// A headless game client on a thread of its own (one engine per thread), driven by the test:
// every call runs on the client's thread and returns when it is done, so several clients
// advance frame by frame in lockstep and can act in the same frame.
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/platform/ClientEngine.h"

namespace testing_support {

class ClientThread {
public:
    static constexpr float kFrame = 1.0f / 30;

    // The engine is made on the client's thread with these options (headless, real network).
    explicit ClientThread(engine::EngineOptions options);
    ~ClientThread();
    ClientThread(const ClientThread&) = delete;
    ClientThread& operator=(const ClientThread&) = delete;

    // Runs f on the client's thread and returns what it returns.
    template <class F> auto Run(F&& f) -> std::invoke_result_t<F&>
    {
        using R = std::invoke_result_t<F&>;
        if constexpr (std::is_void_v<R>) {
            Post([&f] { f(); });
            Wait();
        } else {
            std::optional<R> result;
            Post([&] { result.emplace(f()); });
            Wait();
            return std::move(*result);
        }
    }
    // Starts one frame; Wait() for it (or use Frames / StepAll).
    void StartFrame();
    void Wait();
    void Frames(int n);

    engine::Engine& Engine() { return *_engine; }

private:
    void Post(std::function<void()> job);
    void Loop(engine::EngineOptions options);

    std::mutex _mutex;
    std::condition_variable _cv;
    std::function<void()> _job;
    std::exception_ptr _error;
    bool _busy = false;
    bool _stop = false;
    std::unique_ptr<engine::ClientEngine> _engine;
    std::thread _thread;
};

// One frame on every client at once (each on its own thread).
void StepAll(const std::vector<ClientThread*>& clients);

}  // namespace testing_support
