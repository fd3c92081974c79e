#include "common/ChatProtocol.h"

namespace common::chat {

const char* ReasonName(Reason r)
{
    switch (r) {
    case Reason::None: return "none";
    case Reason::BadRequest: return "bad request";
    case Reason::WrongApplication: return "wrong application";
    case Reason::BadTicket: return "bad ticket";
    case Reason::WrongUser: return "user id differs from the ticket";
    case Reason::MaxCcu: return "concurrent user limit reached";
    case Reason::Timeout: return "timed out";
    case Reason::ServerShutdown: return "server shut down";
    }
    return "unknown";
}

namespace {

WireWriter Start(Kind k)
{
    WireWriter w;
    w.U8(static_cast<uint8_t>(k));
    return w;
}

std::vector<uint8_t> Done(WireWriter& w) { return w.Ok() ? std::move(w.MutableBytes()) : std::vector<uint8_t>{}; }

std::optional<WireReader> Open(Kind k, const uint8_t* data, size_t size)
{
    if (size == 0 || size > WireLimits::kMaxMessage || data[0] != static_cast<uint8_t>(k)) return std::nullopt;
    return WireReader(data + 1, size - 1);
}

template <class T> std::optional<T> Finish(WireReader& r, bool ok, T&& value)
{
    if (!ok || !r.AtEnd()) return std::nullopt;
    return std::optional<T>(std::forward<T>(value));
}

}  // namespace

std::vector<uint8_t> Encode(const Hello& m)
{
    auto w = Start(Kind::Hello);
    w.String(m.appId);
    w.String(m.version);
    w.String(m.userId);
    w.String(m.ticket);
    return Done(w);
}

std::vector<uint8_t> EncodeChannels(Kind kind, const std::vector<std::string>& channels)
{
    auto w = Start(kind);
    w.Strings(channels);
    return Done(w);
}

std::vector<uint8_t> Encode(const Publish& m)
{
    auto w = Start(Kind::Publish);
    w.String(m.channel);
    w.String(m.text);
    return Done(w);
}

std::vector<uint8_t> EncodeWelcome()
{
    auto w = Start(Kind::Welcome);
    return Done(w);
}

std::vector<uint8_t> EncodeRefused(Reason r)
{
    auto w = Start(Kind::Refused);
    w.U8(static_cast<uint8_t>(r));
    return Done(w);
}

std::vector<uint8_t> Encode(const Subscribed& m)
{
    auto w = Start(Kind::Subscribed);
    w.Strings(m.channels);
    w.TypedValue(Value(m.results));
    return Done(w);
}

std::vector<uint8_t> Encode(const Message& m)
{
    auto w = Start(Kind::Message);
    w.String(m.channel);
    w.String(m.sender);
    w.Bool(m.senderIsGameMaster);
    w.String(m.text);
    return Done(w);
}

std::optional<Kind> PeekKind(const uint8_t* data, size_t size)
{
    if (size == 0) return std::nullopt;
    return static_cast<Kind>(data[0]);
}

std::optional<Hello> DecodeHello(const uint8_t* data, size_t size)
{
    auto r = Open(Kind::Hello, data, size);
    if (!r) return std::nullopt;
    Hello m;
    bool ok = r->String(m.appId, 64) && r->String(m.version, 64) && r->String(m.userId, 128) &&
              r->String(m.ticket, 512);
    return Finish(*r, ok, std::move(m));
}

std::optional<std::vector<std::string>> DecodeChannels(Kind kind, const uint8_t* data, size_t size)
{
    auto r = Open(kind, data, size);
    if (!r) return std::nullopt;
    std::vector<std::string> channels;
    bool ok = r->Strings(channels, kMaxChannels, kMaxChannelName);
    return Finish(*r, ok, std::move(channels));
}

std::optional<Publish> DecodePublish(const uint8_t* data, size_t size)
{
    auto r = Open(Kind::Publish, data, size);
    if (!r) return std::nullopt;
    Publish m;
    bool ok = r->String(m.channel, kMaxChannelName) && r->String(m.text, kMaxText);
    return Finish(*r, ok, std::move(m));
}

std::optional<Reason> DecodeRefused(const uint8_t* data, size_t size)
{
    auto r = Open(Kind::Refused, data, size);
    if (!r) return std::nullopt;
    uint8_t b = 0;
    bool ok = r->U8(b);
    return Finish(*r, ok, static_cast<Reason>(b));
}

std::optional<Subscribed> DecodeSubscribed(const uint8_t* data, size_t size)
{
    auto r = Open(Kind::Subscribed, data, size);
    if (!r) return std::nullopt;
    Subscribed m;
    Value results;
    bool ok = r->Strings(m.channels, kMaxChannels, kMaxChannelName) && r->TypedValue(results);
    if (ok) {
        auto* list = std::get_if<std::vector<bool>>(&results);
        ok = list && list->size() == m.channels.size();
        if (ok) m.results = *list;
    }
    return Finish(*r, ok, std::move(m));
}

std::optional<Message> DecodeMessage(const uint8_t* data, size_t size)
{
    auto r = Open(Kind::Message, data, size);
    if (!r) return std::nullopt;
    Message m;
    bool ok = r->String(m.channel, kMaxChannelName) && r->String(m.sender, 128) && r->Bool(m.senderIsGameMaster) &&
              r->String(m.text, kMaxText);
    return Finish(*r, ok, std::move(m));
}

bool DecodeWelcome(const uint8_t* data, size_t size)
{
    auto r = Open(Kind::Welcome, data, size);
    return r && r->AtEnd();
}

}  // namespace common::chat
