#pragma once
// One hiredis connection driven by an EventLoop: it connects, says AUTH and SELECT, and
// when the link breaks (Redis restarted, a connect that never finishes) it connects again
// by itself, after a pause that grows from reconnectMin to reconnectMax. Commands go only
// while it is up; one sent while it is down, or whose answer the broken link took with it,
// is answered with an error reply at once. Loop thread only.
#include <functional>
#include <string>
#include <vector>

#include "server/directory/EventLoop.h"
#include "server/directory/RedisReply.h"
#include "server/directory/RedisUrl.h"

struct redisAsyncContext;

namespace server {

class RedisConnection {
public:
    struct Options {
        double reconnectMin = 0.05, reconnectMax = 1.0;  // seconds between attempts
        double connectTimeout = 2.0;
        size_t maxInFlight = 100000;  // commands sent and not answered yet
        // A link whose Redis answers no PING for answerTimeout (frozen, or cut off without a
        // word) is dropped and made again; the PINGs go every heartbeat seconds.
        double heartbeat = 2.0, answerTimeout = 3.0;
    };
    using Reply = std::function<void(const RedisReply&)>;

    // `role` names the connection in the log ("commands", "subscriptions").
    RedisConnection(EventLoop& loop, RedisUrl url, std::string role, Options options);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    void Start();
    bool Up() const { return _up; }
    // Called each time the connection comes up (the first time and after every reconnect).
    void OnUp(std::function<void()> onUp) { _onUp = std::move(onUp); }
    // Replies that answer no command of ours: what a subscription connection is sent.
    void OnPush(std::function<void(const RedisReply&)> onPush) { _onPush = std::move(onPush); }

    // The arguments go to Redis as they are, each one bound (no command text is parsed).
    // onReply (may be empty) runs exactly once, unless the connection is destroyed first.
    void Send(const std::vector<std::string>& args, Reply onReply);
    // For SUBSCRIBE and UNSUBSCRIBE: their answers, and every message after, go to OnPush.
    // False when the connection is down.
    bool SendSubscription(const std::vector<std::string>& args);
    // Lets the link go (what waits for an answer gets an error) and connects again later.
    void Drop(const std::string& why);

private:
    struct Pending;
    static void OnConnectFn(const redisAsyncContext* ac, int status);
    static void OnDisconnectFn(const redisAsyncContext* ac, int status);
    static void OnReplyFn(redisAsyncContext* ac, void* reply, void* privdata);
    static void OnPushFn(redisAsyncContext* ac, void* reply, void* privdata);
    static void AddRead(void* self);
    static void DelRead(void* self);
    static void AddWrite(void* self);
    static void DelWrite(void* self);
    static void Cleanup(void* self);

    void Connect();
    void Lost(const std::string& why);  // the context is gone (hiredis frees it): try again later
    void Rewatch();
    bool Dispatch(const std::vector<std::string>& args, void (*fn)(redisAsyncContext*, void*, void*), void* privdata);

    EventLoop& _loop;
    const RedisUrl _url;
    const std::string _role;
    const Options _options;
    redisAsyncContext* _ac = nullptr;
    int _fd = -1;
    bool _reading = false, _writing = false;
    bool _up = false, _closing = false, _lostLogged = false;
    size_t _inFlight = 0;
    double _pause = 0;
    EventLoop::TimerId _timer = 0;  // the reconnect or the connect timeout
    std::function<void()> _onUp;
    std::function<void(const RedisReply&)> _onPush;
};

}  // namespace server
