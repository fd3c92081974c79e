#include "engine/net/FreshTicket.h"

#include <chrono>

#include "common/Log.h"

namespace engine::net {

namespace {
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
}  // namespace

void FreshTicket::Try(Retries& retries, std::string& ticket, std::function<bool()> connect, std::function<void()> refused)
{
    if (!_source) {
        if (!connect()) retries.Failed(Now());
        return;
    }
    _asking = std::make_shared<int>(0);
    std::weak_ptr<int> asked = _asking;
    // The answer may come at once, or frames later, or after the client gave up.
    _source([asked, &retries, &ticket, connect = std::move(connect), refused = std::move(refused)](
                Answer answer, const std::string& fresh) {
        if (asked.expired() || !retries.Trying()) return;
        switch (answer) {
        case Answer::Fresh:
            ticket = fresh;
            if (!connect()) retries.Failed(Now());
            return;
        case Answer::TryLater:
            common::Log::Info("no fresh ticket yet; trying again later");
            return retries.Failed(Now());
        case Answer::Refused:
            common::Log::Warning("the web API refuses this account a ticket; no way back");
            return refused();
        }
    });
}

}  // namespace engine::net
