#pragma once
// Messages between the chat service and its clients; one ENet packet each, a kind byte
// first, then the fields its Fields list names (WireMessage). Every delivered text carries
// its sender as the service knows it from the ticket.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/WireCodec.h"

namespace common::chat {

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
    std::string appId, version, userId, ticket;
};
template <class IO> void Fields(IO& io, Hello& m)
{
    io(m.appId, 64);
    io(m.version, 64);
    io(m.userId, 128);
    io(m.ticket, 512);
}

struct Subscribed {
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
    std::string channel, text;
};
template <class IO> void Fields(IO& io, Publish& m)
{
    io(m.channel, kMaxChannelName);
    io(m.text, kMaxText);
}

struct Message {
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

std::vector<uint8_t> Encode(const Hello& m);
std::vector<uint8_t> EncodeChannels(Kind kind, const std::vector<std::string>& channels);  // Subscribe, Unsubscribe, Unsubscribed
std::vector<uint8_t> Encode(const Publish& m);
std::vector<uint8_t> EncodeWelcome();
std::vector<uint8_t> EncodeRefused(Reason r);
std::vector<uint8_t> Encode(const Subscribed& m);
std::vector<uint8_t> Encode(const Message& m);

std::optional<Kind> PeekKind(const uint8_t* data, size_t size);
std::optional<Hello> DecodeHello(const uint8_t* data, size_t size);
std::optional<std::vector<std::string>> DecodeChannels(Kind kind, const uint8_t* data, size_t size);
std::optional<Publish> DecodePublish(const uint8_t* data, size_t size);
std::optional<Reason> DecodeRefused(const uint8_t* data, size_t size);
std::optional<Subscribed> DecodeSubscribed(const uint8_t* data, size_t size);
std::optional<Message> DecodeMessage(const uint8_t* data, size_t size);
bool DecodeWelcome(const uint8_t* data, size_t size);

}  // namespace common::chat
