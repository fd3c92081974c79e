#include "common/ChatProtocol.h"

#include "common/WireMessage.h"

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

std::vector<uint8_t> Encode(const Hello& m)
{
    return WriteMessage(Kind::Hello, m.appId, m.version, m.userId, m.ticket);
}

std::vector<uint8_t> EncodeChannels(Kind kind, const std::vector<std::string>& channels)
{
    return WriteMessage(kind, channels);
}

std::vector<uint8_t> Encode(const Publish& m)
{
    return WriteMessage(Kind::Publish, m.channel, m.text);
}

std::vector<uint8_t> EncodeWelcome()
{
    return WriteMessage(Kind::Welcome);
}

std::vector<uint8_t> EncodeRefused(Reason r)
{
    return WriteMessage(Kind::Refused, static_cast<uint8_t>(r));
}

std::vector<uint8_t> Encode(const Subscribed& m)
{
    return WriteMessage(Kind::Subscribed, m.channels, Value(m.results));
}

std::vector<uint8_t> Encode(const Message& m)
{
    return WriteMessage(Kind::Message, m.channel, m.sender, m.senderIsGameMaster, m.text);
}

std::optional<Kind> PeekKind(const uint8_t* data, size_t size) { return PeekMessageKind<Kind>(data, size); }

std::optional<Hello> DecodeHello(const uint8_t* data, size_t size)
{
    return ReadMessage<Hello>(Kind::Hello, data, size, [](WireReader& r, Hello& m) {
        return r.String(m.appId, 64) && r.String(m.version, 64) && r.String(m.userId, 128) && r.String(m.ticket, 512);
    });
}

std::optional<std::vector<std::string>> DecodeChannels(Kind kind, const uint8_t* data, size_t size)
{
    using List = std::vector<std::string>;
    return ReadMessage<List>(kind, data, size, [](WireReader& r, List& channels) {
        return r.Strings(channels, kMaxChannels, kMaxChannelName);
    });
}

std::optional<Publish> DecodePublish(const uint8_t* data, size_t size)
{
    return ReadMessage<Publish>(Kind::Publish, data, size, [](WireReader& r, Publish& m) {
        return r.String(m.channel, kMaxChannelName) && r.String(m.text, kMaxText);
    });
}

std::optional<Reason> DecodeRefused(const uint8_t* data, size_t size)
{
    return ReadByteMessage<Reason>(Kind::Refused, data, size);
}

std::optional<Subscribed> DecodeSubscribed(const uint8_t* data, size_t size)
{
    return ReadMessage<Subscribed>(Kind::Subscribed, data, size, [](WireReader& r, Subscribed& m) {
        Value results;
        if (!r.Strings(m.channels, kMaxChannels, kMaxChannelName) || !r.TypedValue(results)) return false;
        auto* list = std::get_if<std::vector<bool>>(&results);
        if (!list || list->size() != m.channels.size()) return false;
        m.results = *list;
        return true;
    });
}

std::optional<Message> DecodeMessage(const uint8_t* data, size_t size)
{
    return ReadMessage<Message>(Kind::Message, data, size, [](WireReader& r, Message& m) {
        return r.String(m.channel, kMaxChannelName) && r.String(m.sender, 128) && r.Bool(m.senderIsGameMaster) &&
               r.String(m.text, kMaxText);
    });
}

bool DecodeWelcome(const uint8_t* data, size_t size)
{
    auto r = OpenMessage(Kind::Welcome, data, size);
    return r && r->AtEnd();
}

}  // namespace common::chat
