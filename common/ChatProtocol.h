#pragma once
// Messages between the chat service and its clients; one ENet packet each, a kind byte
// first, then the fields its Fields list names (WireMessage). A message is its Kind value,
// its struct (which names the kind) and its reader's handler: common::Encode and
// common::Decode serve them all. Every delivered text carries its sender as the service
// knows it from the ticket.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/WireCodec.h"
#include "common/WireMessage.h"

namespace common::chat {

using common::Decode;
using common::Encode;

inline constexpr size_t kMaxChannelName = 64;
inline constexpr size_t kMaxText = 1024;     // bytes of one published text
inline constexpr size_t kMaxChannels = 8;    // channels one user may hold at once

enum class Kind : uint8_t {
    Hello = 1,
    Subscribe = 2,
    Unsubscribe = 3,
    Publish = 4,
    Welcome = 64,
    Refused = 65,
    Subscribed = 66,
    Unsubscribed = 67,
    Message = 68,
};

enum class Reason : uint8_t {
    None = 0,
    BadRequest,
    WrongApplication,
    BadTicket,
    WrongUser,
    MaxCcu,
    Timeout,
    ServerShutdown,
    TooManyConnections,  // from one address
    Replaced,            // the same account connected again
};
const char* ReasonName(Reason r);

// Each message's struct, then its Fields list: what travels, in order, and the limits a
// reader holds each field to.
struct Hello {
    static constexpr Kind kKind = Kind::Hello;
    std::string appId, version, userId, ticket;
};
template <class IO> void Fields(IO& io, Hello& m)
{
    io(m.appId, 64);
    io(m.version, 64);
    io(m.userId, 128);
    io(m.ticket, 512);
}

// Channel names: to subscribe, to unsubscribe, or unsubscribed.
template <Kind K> struct Channels {
    static constexpr Kind kKind = K;
    std::vector<std::string> channels;
};
template <class IO, Kind K> void Fields(IO& io, Channels<K>& m) { io(m.channels, kMaxChannels, kMaxChannelName); }
using Subscribe = Channels<Kind::Subscribe>;
using Unsubscribe = Channels<Kind::Unsubscribe>;
using Unsubscribed = Channels<Kind::Unsubscribed>;

struct Welcome {
    static constexpr Kind kKind = Kind::Welcome;
};
template <class IO> void Fields(IO&, Welcome&) {}

struct Refused {
    static constexpr Kind kKind = Kind::Refused;
    Reason reason = Reason::None;
};
template <class IO> void Fields(IO& io, Refused& m) { io(m.reason); }

struct Subscribed {
    static constexpr Kind kKind = Kind::Subscribed;
    std::vector<std::string> channels;
    std::vector<bool> results;
};
template <class IO> void Fields(IO& io, Subscribed& m)
{
    io(m.channels, kMaxChannels, kMaxChannelName);
    io.AsValue(m.results);
    io.Require(m.results.size() == m.channels.size());
}

struct Publish {
    static constexpr Kind kKind = Kind::Publish;
    std::string channel, text;
};
template <class IO> void Fields(IO& io, Publish& m)
{
    io(m.channel, kMaxChannelName);
    io(m.text, kMaxText);
}

struct Message {
    static constexpr Kind kKind = Kind::Message;
    std::string channel;
    std::string sender;  // the ticket's login ID
    bool senderIsGameMaster = false;
    std::string text;
};
template <class IO> void Fields(IO& io, Message& m)
{
    io(m.channel, kMaxChannelName);
    io(m.sender, 128);
    io(m.senderIsGameMaster);
    io(m.text, kMaxText);
}

// What a welcomed client asks of the service, and what the service tells a client.
using Request = std::variant<Subscribe, Unsubscribe, Publish>;
using Notice = std::variant<Welcome, Refused, Subscribed, Unsubscribed, Message>;

}  // namespace common::chat
