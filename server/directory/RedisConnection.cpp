#include "server/directory/RedisConnection.h"

#include <hiredis/async.h>
#include <hiredis/hiredis.h>

#include <algorithm>

#include "common/Log.h"

namespace server {

namespace {

RedisReply Copy(const redisReply* r)
{
    RedisReply out;
    switch (r->type) {
    case REDIS_REPLY_INTEGER:
        out.type = RedisReply::Type::Integer;
        out.integer = r->integer;
        break;
    case REDIS_REPLY_STRING:
    case REDIS_REPLY_STATUS:
    case REDIS_REPLY_ERROR:
        out.type = r->type == REDIS_REPLY_STRING ? RedisReply::Type::String
                   : r->type == REDIS_REPLY_STATUS ? RedisReply::Type::Status
                                                   : RedisReply::Type::Error;
        out.text.assign(r->str, r->len);
        break;
    case REDIS_REPLY_ARRAY:
        out.type = RedisReply::Type::Array;
        out.elements.reserve(r->elements);
        for (size_t i = 0; i < r->elements; ++i) out.elements.push_back(Copy(r->element[i]));
        break;
    default:
        break;
    }
    return out;
}

}  // namespace

struct RedisConnection::Pending {
    RedisConnection* owner;
    Reply onReply;
    bool onlyIfAnswered = false;  // not called when the link goes first (the link says so itself)
};

RedisConnection::RedisConnection(EventLoop& loop, RedisUrl url, std::string role, Options options)
    : _loop(loop), _url(std::move(url)), _role(std::move(role)), _options(options), _pause(options.reconnectMin)
{
}

RedisConnection::~RedisConnection()
{
    _closing = true;
    if (_timer) _loop.Cancel(_timer);
    // Answers every command still waiting with nothing (they are dropped: we are going).
    if (_ac) redisAsyncFree(_ac);
}

void RedisConnection::Start()
{
    if (!_ac && !_timer) Connect();
}

void RedisConnection::Connect()
{
    _timer = 0;
    _ac = _url.socketPath.empty() ? redisAsyncConnect(_url.host.c_str(), _url.port)
                                  : redisAsyncConnectUnix(_url.socketPath.c_str());
    if (!_ac || _ac->err) {
        const std::string why = _ac ? _ac->errstr : "out of memory";
        if (_ac) redisAsyncFree(_ac);
        _ac = nullptr;
        Lost(why);
        return;
    }
    _fd = _ac->c.fd;
    _ac->data = this;
    _ac->ev.data = this;
    _ac->ev.addRead = &AddRead;
    _ac->ev.delRead = &DelRead;
    _ac->ev.addWrite = &AddWrite;
    _ac->ev.delWrite = &DelWrite;
    _ac->ev.cleanup = &Cleanup;
    redisAsyncSetConnectCallback(_ac, &OnConnectFn);
    redisAsyncSetDisconnectCallback(_ac, &OnDisconnectFn);
    // Queued ahead of everything else on this link; a wrong password or database shows as
    // an error in the log and on every command after.
    auto greeting = [this](const char* what) {
        return [this, what](const RedisReply& r) {
            if (r.IsError() && !_closing) common::Log::Warning("directory: Redis refused " + std::string(what) + " on the " + _role + " connection: " + r.text);
        };
    };
    if (!_url.password.empty()) Dispatch({"AUTH", _url.password}, &OnReplyFn, new Pending{this, greeting("AUTH"), true});
    if (_url.database != 0)
        Dispatch({"SELECT", std::to_string(_url.database)}, &OnReplyFn, new Pending{this, greeting("SELECT"), true});
    _timer = _loop.At(EventLoop::Now() + _options.connectTimeout, [this] {
        _timer = 0;
        if (!_up) Drop("no answer within " + std::to_string(_options.connectTimeout) + " s");
    });
}

void RedisConnection::Drop(const std::string& why)
{
    if (!_ac) return;
    redisAsyncContext* ac = _ac;
    _ac = nullptr;  // so that the disconnect callback knows it is expected
    redisAsyncFree(ac);
    Lost(why);
}

void RedisConnection::Lost(const std::string& why)
{
    const bool wasUp = _up;
    _up = false;
    if (_closing) return;
    if (wasUp || !_lostLogged) {
        common::Log::Warning("directory: no Redis at " + _url.Describe() + " (" + _role + "): " + why + "; connecting again");
        _lostLogged = true;
    }
    if (_timer) _loop.Cancel(_timer);
    if (wasUp) _pause = _options.reconnectMin;
    const double pause = _pause;
    _pause = std::min(_options.reconnectMax, _pause * 2);
    _timer = _loop.At(EventLoop::Now() + pause, [this] { Connect(); });
}

void RedisConnection::OnConnectFn(const redisAsyncContext* ac, int status)
{
    auto* self = static_cast<RedisConnection*>(ac->data);
    if (status != REDIS_OK) {
        // hiredis frees the context when this returns.
        self->_ac = nullptr;
        self->Lost(ac->errstr);
        return;
    }
    if (self->_timer) self->_loop.Cancel(self->_timer);
    self->_timer = 0;
    self->_up = true;
    self->_pause = self->_options.reconnectMin;
    common::Log::Info("directory: connected to Redis at " + self->_url.Describe() + " (" + self->_role + ")");
    self->_lostLogged = false;
    if (self->_onUp) self->_onUp();
}

void RedisConnection::OnDisconnectFn(const redisAsyncContext* ac, int status)
{
    auto* self = static_cast<RedisConnection*>(ac->data);
    if (self->_closing || self->_ac != ac) return;  // we are going, or dropped it ourselves
    // hiredis frees the context when this returns.
    self->_ac = nullptr;
    self->Lost(status == REDIS_OK ? "connection closed" : (ac->errstr[0] ? ac->errstr : "connection lost"));
}

void RedisConnection::OnReplyFn(redisAsyncContext*, void* reply, void* privdata)
{
    auto* p = static_cast<Pending*>(privdata);
    RedisConnection* self = p->owner;
    --self->_inFlight;
    if (!self->_closing && p->onReply && (reply || !p->onlyIfAnswered))
        p->onReply(reply ? Copy(static_cast<redisReply*>(reply)) : RedisReply::Failure("connection to Redis lost"));
    delete p;
}

void RedisConnection::OnPushFn(redisAsyncContext*, void* reply, void* privdata)
{
    auto* self = static_cast<RedisConnection*>(privdata);
    if (!reply || self->_closing || !self->_onPush) return;
    self->_onPush(Copy(static_cast<redisReply*>(reply)));
}

bool RedisConnection::Dispatch(const std::vector<std::string>& args, void (*fn)(redisAsyncContext*, void*, void*),
                               void* privdata)
{
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    argv.reserve(args.size());
    lengths.reserve(args.size());
    for (const std::string& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    if (redisAsyncCommandArgv(_ac, fn, privdata, static_cast<int>(args.size()), argv.data(), lengths.data()) != REDIS_OK)
        return false;
    if (fn == &OnReplyFn) ++_inFlight;
    return true;
}

void RedisConnection::Send(const std::vector<std::string>& args, Reply onReply)
{
    if (args.empty() || !_up || !_ac || _inFlight >= _options.maxInFlight) {
        if (onReply) onReply(RedisReply::Failure(args.empty() ? "empty command" : !_up ? "no connection to Redis" : "too many commands waiting for Redis"));
        return;
    }
    auto* p = new Pending{this, std::move(onReply)};
    if (!Dispatch(args, &OnReplyFn, p)) {
        Reply r = std::move(p->onReply);
        delete p;
        if (r) r(RedisReply::Failure("Redis connection is closing"));
    }
}

bool RedisConnection::SendSubscription(const std::vector<std::string>& args)
{
    if (args.empty() || !_up || !_ac) return false;
    return Dispatch(args, &OnPushFn, this);
}

void RedisConnection::Rewatch()
{
    if (_fd < 0) return;
    if (!_reading && !_writing) {
        _loop.Unwatch(_fd);
        return;
    }
    _loop.Watch(_fd, _reading, _writing, [this](bool readable, bool writable) {
        if (readable && _ac) redisAsyncHandleRead(_ac);
        if (writable && _ac) redisAsyncHandleWrite(_ac);
    });
}

void RedisConnection::AddRead(void* self)
{
    auto* c = static_cast<RedisConnection*>(self);
    if (c->_reading) return;
    c->_reading = true;
    c->Rewatch();
}

void RedisConnection::DelRead(void* self)
{
    auto* c = static_cast<RedisConnection*>(self);
    if (!c->_reading) return;
    c->_reading = false;
    c->Rewatch();
}

void RedisConnection::AddWrite(void* self)
{
    auto* c = static_cast<RedisConnection*>(self);
    if (c->_writing) return;
    c->_writing = true;
    c->Rewatch();
}

void RedisConnection::DelWrite(void* self)
{
    auto* c = static_cast<RedisConnection*>(self);
    if (!c->_writing) return;
    c->_writing = false;
    c->Rewatch();
}

void RedisConnection::Cleanup(void* self)
{
    auto* c = static_cast<RedisConnection*>(self);
    if (c->_fd >= 0) c->_loop.Unwatch(c->_fd);
    c->_fd = -1;
    c->_reading = c->_writing = false;
}

}  // namespace server
