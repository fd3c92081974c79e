#pragma once
// A list of listeners called in the order added (button clicks, value changes).
#include <functional>
#include <vector>

namespace engine {

template <class... A>
class UiEvent {
public:
    void AddListener(std::function<void(A...)> f) { _listeners.push_back(std::move(f)); }
    void RemoveAllListeners() { _listeners.clear(); }
    int ListenerCount() const { return static_cast<int>(_listeners.size()); }
    void Invoke(A... args) const
    {
        // A copy: a listener may add or remove listeners.
        auto list = _listeners;
        for (auto& f : list) f(args...);
    }

private:
    std::vector<std::function<void(A...)>> _listeners;
};

}  // namespace engine
