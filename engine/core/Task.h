#pragma once
// Resumable tasks: C++20 coroutines that a component starts and the engine resumes once per
// frame. Inside one: co_await NextFrame(); co_await WaitForSeconds(s); co_await otherTask;
#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

class Task {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        std::exception_ptr exception;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept
            {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : _handle(h) {}
    Task(Task&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Task& operator=(Task&& o) noexcept
    {
        if (this != &o) {
            Reset();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool Done() const { return !_handle || _handle.done(); }
    Handle GetHandle() const { return _handle; }

    // Awaiting a task runs it as a child: the parent continues when the child ends.
    bool await_ready() const noexcept { return Done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept
    {
        _handle.promise().continuation = parent;
        return _handle;
    }
    void await_resume()
    {
        if (_handle && _handle.promise().exception) std::rethrow_exception(_handle.promise().exception);
    }

private:
    void Reset()
    {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

// Suspends until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Suspends until this much scaled game time has passed (at least one frame).
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
