/*
 * Turns chat messages into packet bytes and back. Encoders go through WriteMessage, and the
 * decoders that return fields go through ReadMessage with the kind they expect, so layout and
 * limits stay in the header's field lists and neither direction repeats them. A receiver can use
 * PeekKind to choose the decoder and must then handle an empty optional.
 */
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
    case Reason::TooManyConnections: return "too many connections from one address";
    case Reason::Replaced: return "the account connected again elsewhere";
    }
    // Reached for a number outside the enumeration, which a Reason can hold because its underlying
    // type is a plain byte.
    return "unknown";
}

namespace {

// The body of the channel messages: the channel names.
struct ChannelsBody {
    template <class IO> void operator()(IO& io, std::vector<std::string>& channels) const
    {
        // A bare vector of strings has no Fields list, so its limits are given here, once for both
        // directions: 8 names, each held to 64.
        io(channels, kMaxChannels, kMaxChannelName);
    }
};

}  // namespace

std::vector<uint8_t> Encode(const Hello& m) { return WriteMessage(Kind::Hello, m); }

std::vector<uint8_t> EncodeChannels(Kind kind, const std::vector<std::string>& channels)
{
    return WriteMessage(kind, channels, ChannelsBody{});
}

std::vector<uint8_t> Encode(const Publish& m) { return WriteMessage(Kind::Publish, m); }
std::vector<uint8_t> EncodeWelcome() { return WriteMessage(Kind::Welcome); }
std::vector<uint8_t> EncodeRefused(Reason r) { return WriteMessage(Kind::Refused, r); }
std::vector<uint8_t> Encode(const Subscribed& m) { return WriteMessage(Kind::Subscribed, m); }
std::vector<uint8_t> Encode(const Message& m) { return WriteMessage(Kind::Message, m); }

std::optional<Kind> PeekKind(const uint8_t* data, size_t size) { return PeekMessageKind<Kind>(data, size); }
std::optional<Hello> DecodeHello(const uint8_t* data, size_t size)
{
    return ReadMessage<Hello>(Kind::Hello, data, size);
}

std::optional<std::vector<std::string>> DecodeChannels(Kind kind, const uint8_t* data, size_t size)
{
    // Subscribe, Unsubscribe and Unsubscribed share this body, so the caller must name the kind it
    // expects.
    return ReadMessage<std::vector<std::string>>(kind, data, size, ChannelsBody{});
}

std::optional<Publish> DecodePublish(const uint8_t* data, size_t size)
{
    return ReadMessage<Publish>(Kind::Publish, data, size);
}
std::optional<Reason> DecodeRefused(const uint8_t* data, size_t size)
{
    return ReadMessage<Reason>(Kind::Refused, data, size);
}

std::optional<Subscribed> DecodeSubscribed(const uint8_t* data, size_t size)
{
    return ReadMessage<Subscribed>(Kind::Subscribed, data, size);
}

std::optional<Message> DecodeMessage(const uint8_t* data, size_t size)
{
    return ReadMessage<Message>(Kind::Message, data, size);
}

bool DecodeWelcome(const uint8_t* data, size_t size)
{
    // The kind byte is the whole message: a single byte 64 passes, while 64 followed by anything
    // fails.
    return IsMessageOf({Kind::Welcome}, data, size) && size == 1;
}

}  // namespace common::chat
