#pragma once
// A real-time service's end of the link with the web API (common/ServiceLink.h): a thread of
// its own asks the web API every few hundred milliseconds, and at once when kills wait to be
// reported, and hands the revocations it learns to the service's loop. With an outbox, the
// kills wait for the web API's answer in a file (KillOutbox) rather than in memory.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/ServiceLink.h"
#include "common/Settings.h"
#include "server/metrics/Metrics.h"
#include "server/realtime/KillOutbox.h"

namespace server {

class WebApiLink {
public:
    // service: "room" or "chat". wake: called on the link's thread when revocations wait.
    WebApiLink(const common::Settings& settings, std::string service, std::function<void()> wake);
    ~WebApiLink();
    WebApiLink(const WebApiLink&) = delete;
    WebApiLink& operator=(const WebApiLink&) = delete;

    // Starts asking the web API at link_url; with no link_url there is nothing to ask.
    // outbox: the file the kills wait in (KillOutbox::PathFor); empty: they wait in memory.
    // Throws std::runtime_error when the outbox cannot be opened.
    void Start(const std::string& outbox = {});
    // Safe from any thread; the link's thread ends soon after (and is joined on destruction).
    void Stop();

    // True once the first question was answered, or there is no link: from then on the
    // service knows every ban it can know. A question that fails settles nothing.
    bool Settled() const { return _settled; }

    // From the service's loop. The kill's id is filled in here.
    void Report(common::link::WitnessedKill kill);
    // The node's figures for the next question (a later call replaces an unsent one).
    void Tell(common::link::NodeReport node);
    // A recorded battle's start or end, for the web API's list of battles.
    void Report(common::link::BattleNote battle);
    std::vector<common::link::Revocation> TakeRevocations();

private:
    struct Endpoint {
        std::string host, port, target;
    };
    void Run();
    // One question and its answer; false when it failed.
    bool Sync(bool& more);
    // Moves the kills reported since into the outbox, if there is one.
    void Keep();
    // The answer's body, or none; the connection is kept between questions.
    std::optional<std::string> Post(const std::string& body, const std::string& signature);
    void Disconnect();

    const std::string _service, _secret;
    const std::function<void()> _wake;
    const double _pollSeconds;
    std::optional<Endpoint> _endpoint;
    std::string _instance;  // prefix of this run's kill ids

    std::mutex _mutex;
    std::condition_variable _changed;
    bool _stop = false;
    std::deque<common::link::WitnessedKill> _kills;  // reported, not yet in the outbox
    std::unique_ptr<KillOutbox> _outbox;              // the link's thread's alone
    std::deque<common::link::BattleNote> _battles;
    uint64_t _nextKill = 0;
    bool _dropLogged = false;
    std::vector<common::link::Revocation> _revoked;
    common::link::NodeReport _node;
    std::atomic<bool> _settled{false};
    int64_t _since = 0;
    bool _up = true;  // for logging the changes only
    bool _heldLogged = false;

    metrics::Histogram& _roundTrip;
    metrics::Counter& _linkFailures;
    metrics::Counter* _killsReported = nullptr;  // made on the first, so that chat has none

    struct Connection;
    std::unique_ptr<Connection> _connection;
    std::thread _thread;
};

}  // namespace server
