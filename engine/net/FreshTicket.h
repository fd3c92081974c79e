#pragma once
// A fresh ticket for each try to get back after a drop: the one shown when the connection
// was first made may have expired since. The game hands in where tickets come from (its
// web session); without a source the first ticket is shown again.
#include <functional>
#include <memory>
#include <string>

#include "engine/net/Retries.h"

namespace engine::net {

class FreshTicket {
public:
    // Fresh: `ticket` is the one to show. TryLater: a passing failure (no network, the web API
    // busy): the try counts as failed. Refused: the account may not come back (a ban, a
    // logout); the window ends here.
    enum class Answer { Fresh, TryLater, Refused };
    using Done = std::function<void(Answer, const std::string& ticket)>;
    using Source = std::function<void(Done)>;

    void SetSource(Source source) { _source = std::move(source); }
    // A try of `retries` is due: asks for a ticket (unless there is no source), keeps it in
    // `ticket`, then runs `connect` (false: the try failed). `refused` runs on a refusal.
    // The answer to an earlier ask, or one that comes after the tries stopped, goes nowhere.
    void Try(Retries& retries, std::string& ticket, std::function<bool()> connect, std::function<void()> refused);
    // No answer asked for so far counts any more.
    void Cancel() { _asking.reset(); }

private:
    Source _source;
    std::shared_ptr<int> _asking;
};

}  // namespace engine::net
