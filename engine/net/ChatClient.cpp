/*
 * Runs the chat connection as a state machine going from Disconnected through Connecting to
 * Connected. Connect only opens the transport; Service then pumps it, OnEvent sends the Hello once
 * the link is up, and OnPacket enters Connected when a valid Welcome arrives. Subscribe,
 * Unsubscribe and PublishMessage send only while Connected. The listener is called from inside
 * Service alone, and a connection ended by the service or by a malformed message goes through
 * Lost.
 */
#include "engine/net/ChatClient.h"

#include "common/Log.h"

namespace engine::net {

namespace chat = common::chat;
using chat::Kind;

// A missing transport is replaced by the null one, so the other methods use _transport without a
// null test.
ChatClient::ChatClient(ChatListener* listener, std::unique_ptr<NetTransport> transport)
    : _listener(listener), _transport(transport ? std::move(transport) : NetTransport::CreateNull())
{
}

ChatClient::~ChatClient() { _transport->Disconnect(); }

bool ChatClient::Connect(const std::string& address, const std::string& appId, const std::string& version,
                         const std::string& userId, const std::string& ticket)
{
    if (_state != State::Disconnected || version.empty() || userId.empty()) return false;
    if (!_transport->Connect(address)) return false;
    // Kept for the Hello, which OnEvent can send only once the transport reports the link as up.
    _appId = appId;
    _version = version;
    _userId = userId;
    _ticket = ticket;
    _state = State::Connecting;
    // A new connection cancels an OnDisconnected still owed for the previous one.
    _disconnectPending = false;
    return true;
}

void ChatClient::Disconnect()
{
    if (_state == State::Disconnected) return;
    bool wasConnected = _state == State::Connected;
    _transport->Disconnect();
    _state = State::Disconnected;
    if (wasConnected) _disconnectPending = true;
}

bool ChatClient::Subscribe(const std::vector<std::string>& channels)
{
    if (!CanChat() || channels.empty() || channels.size() > chat::kMaxChannels) return false;
    // One unusable name refuses the whole request, so a list is never sent in part.
    for (const auto& c : channels)
        if (c.empty() || c.size() > chat::kMaxChannelName) return false;
    _transport->Send(chat::EncodeChannels(Kind::Subscribe, channels));
    return true;
}

bool ChatClient::Unsubscribe(const std::vector<std::string>& channels)
{
    if (!CanChat() || channels.empty() || channels.size() > chat::kMaxChannels) return false;
    for (const auto& c : channels)
        if (c.size() > chat::kMaxChannelName) return false;
    _transport->Send(chat::EncodeChannels(Kind::Unsubscribe, channels));
    return true;
}

bool ChatClient::PublishMessage(const std::string& channel, const std::string& text)
{
    if (!CanChat() || channel.size() > chat::kMaxChannelName || text.size() > chat::kMaxText) return false;
    auto bytes = chat::Encode(chat::Publish{channel, text});
    if (bytes.empty()) return false;
    _transport->Send(bytes);
    return true;
}

void ChatClient::Service(int timeoutMs)
{
    // The flag is cleared before the call, and _state is read after it, so the listener may call
    // Connect from OnDisconnected and be serviced in this same pass.
    if (_disconnectPending) {
        _disconnectPending = false;
        if (_listener) _listener->OnDisconnected();
    }
    if (_state != State::Disconnected)
        _transport->Service(timeoutMs, [this](const NetTransport::Event& e) { OnEvent(e); });
}

// Closes first and calls the listener last, so the listener already sees Disconnected. The reason
// reaches it only if the connection was never established; otherwise it gets a plain
// OnDisconnected.
void ChatClient::Lost(bool fromRemote, ChatReason reason)
{
    bool wasConnected = _state == State::Connected;
    _transport->Disconnect();
    _state = State::Disconnected;
    if (!_listener) return;
    if (wasConnected) _listener->OnDisconnected();
    else if (fromRemote) _listener->OnConnectFailed(reason);
}

void ChatClient::OnEvent(const NetTransport::Event& e)
{
    switch (e.type) {
    case NetTransport::EventType::Connected:
        _transport->Send(chat::Encode(chat::Hello{_appId, _version, _userId, _ticket}));
        break;
    case NetTransport::EventType::Disconnected: Lost(true, static_cast<ChatReason>(e.data)); break;
    case NetTransport::EventType::Received:
        if (_state != State::Disconnected) OnPacket(e.bytes, e.size);
        break;
    }
}

void ChatClient::OnPacket(const uint8_t* data, size_t size)
{
    auto kind = chat::PeekKind(data, size);
    auto malformed = [this] {
        common::Log::Warning("chat service sent a malformed message; disconnecting");
        Lost(true, ChatReason::BadRequest);
    };
    if (!kind) return malformed();
    switch (*kind) {
    case Kind::Welcome:
        // Welcome is valid once per connection: a second one finds the state already Connected and
        // counts as malformed.
        if (!chat::DecodeWelcome(data, size) || _state != State::Connecting) return malformed();
        _state = State::Connected;
        if (_listener) _listener->OnConnected();
        return;
    case Kind::Refused: {
        auto r = chat::DecodeRefused(data, size);
        // Accepted in any state. A reason that cannot be decoded is reported as BadRequest.
        return Lost(true, r ? *r : ChatReason::BadRequest);
    }
    case Kind::Subscribed: {
        auto s = chat::DecodeSubscribed(data, size);
        if (!s || _state != State::Connected) return malformed();
        if (_listener) _listener->OnSubscribed(s->channels, s->results);
        return;
    }
    case Kind::Unsubscribed: {
        auto s = chat::DecodeChannels(Kind::Unsubscribed, data, size);
        if (!s || _state != State::Connected) return malformed();
        if (_listener) _listener->OnUnsubscribed(*s);
        return;
    }
    case Kind::Message: {
        auto m = chat::DecodeMessage(data, size);
        if (!m || _state != State::Connected) return malformed();
        // The listener takes parallel lists, so a single message is passed as lists of one
        // element.
        if (_listener) _listener->OnGetMessages(m->channel, {m->sender}, {m->text}, {m->senderIsGameMaster});
        return;
    }
    default: return malformed();
    }
}

}  // namespace engine::net
