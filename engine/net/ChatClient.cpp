#include "engine/net/ChatClient.h"

#include <chrono>
#include <utility>

#include "common/Log.h"

namespace engine::net {

namespace chat = common::chat;
using chat::Kind;

namespace {
double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

ChatClient::ChatClient(ChatListener* listener, std::unique_ptr<Transport> transport)
    : _listener(listener), _transport(transport ? std::move(transport) : Transport::CreateNull())
{
}

ChatClient::~ChatClient() { _transport->Disconnect(); }

bool ChatClient::Connect(const std::string& address, const std::string& appId, const std::string& version,
                         const std::string& userId, const std::string& ticket)
{
    if (_state != State::Disconnected || version.empty() || userId.empty()) return false;
    if (!_transport->Connect(address)) return false;
    _address = address;
    _appId = appId;
    _version = version;
    _userId = userId;
    _ticket = ticket;
    _state = State::Connecting;
    _disconnectPending = false;
    _channels.clear();
    return true;
}

void ChatClient::Disconnect()
{
    if (_state == State::Disconnected) return;
    bool wasConnected = _state == State::Connected || _state == State::Returning;
    _retries.Stop();
    _transport->Disconnect();
    _state = State::Disconnected;
    if (wasConnected) _disconnectPending = true;
}

bool ChatClient::Subscribe(const std::vector<std::string>& channels)
{
    if (!CanChat() || channels.empty() || channels.size() > chat::kMaxChannels) return false;
    for (const auto& c : channels)
        if (c.empty() || c.size() > chat::kMaxChannelName) return false;
    _transport->Send(chat::Encode(chat::Subscribe{channels}));
    return true;
}

bool ChatClient::Unsubscribe(const std::vector<std::string>& channels)
{
    if (!CanChat() || channels.empty() || channels.size() > chat::kMaxChannels) return false;
    for (const auto& c : channels)
        if (c.size() > chat::kMaxChannelName) return false;
    _transport->Send(chat::Encode(chat::Unsubscribe{channels}));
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
    if (_disconnectPending) {
        _disconnectPending = false;
        if (_listener) _listener->OnDisconnected();
    }
    if (_state == State::Returning) ServiceReturn();
    if (_state != State::Disconnected)
        _transport->Service(timeoutMs, [this](const Transport::Event& e) { OnEvent(e); });
}

void ChatClient::ServiceReturn()
{
    const double now = SteadySeconds();
    if (_retries.WindowPassed(now)) {
        common::Log::Warning("chat: no way back within the window");
        return Lost(false, ChatReason::Timeout);
    }
    if (_retries.Due(now))
        _freshTicket.Try(_retries, _ticket, [this] { return _transport->Connect(_address); },
                         [this] { Lost(false, ChatReason::BadTicket); });
}

void ChatClient::Lost(bool fromRemote, ChatReason reason)
{
    bool wasConnected = _state == State::Connected || _state == State::Returning;
    _retries.Stop();
    _transport->Disconnect();
    _state = State::Disconnected;
    if (!_listener) return;
    if (wasConnected) _listener->OnDisconnected();
    else if (fromRemote) _listener->OnConnectFailed(reason);
}

void ChatClient::OnEvent(const Transport::Event& e)
{
    switch (e.type) {
    case Transport::EventType::Connected:
        _transport->Send(chat::Encode(chat::Hello{_appId, _version, _userId, _ticket}));
        break;
    case Transport::EventType::Disconnected:
        if (_state == State::Returning) return _retries.Failed(SteadySeconds());
        // Gone silent, not refused: connect again.
        if (_state == State::Connected && e.data == 0 && _returnWindow > 0) {
            _transport->Abandon();
            _state = State::Returning;
            _retries.Begin(SteadySeconds(), _returnWindow);
            common::Log::Info("chat connection dropped; connecting again");
            if (_listener) _listener->OnReturning();
            return;
        }
        Lost(true, static_cast<ChatReason>(e.data));
        break;
    case Transport::EventType::Received:
        if (_state != State::Disconnected) OnPacket(e.bytes, e.size);
        break;
    }
}

void ChatClient::OnPacket(const uint8_t* data, size_t size)
{
    auto malformed = [this] {
        common::Log::Warning("chat service sent a malformed message; disconnecting");
        Lost(true, ChatReason::BadRequest);
    };
    auto notice = common::DecodeOneOf<chat::Notice>(data, size);
    if (!notice) {
        // A refusal that does not decode still ends the connection, for no reason given.
        if (size > 0 && data[0] == static_cast<uint8_t>(Kind::Refused)) return Lost(true, ChatReason::BadRequest);
        return malformed();
    }
    std::visit(common::Handlers{
                   [&](chat::Welcome&) {
                       if (_state == State::Returning) {
                           _state = State::Connected;
                           _retries.Stop();
                           ++_returns;
                           if (!_channels.empty()) {
                               _rejoining = true;
                               _transport->Send(chat::Encode(chat::Subscribe{{_channels.begin(), _channels.end()}}));
                           }
                           if (_listener) _listener->OnReturned();
                           return;
                       }
                       if (_state != State::Connecting) return malformed();
                       _state = State::Connected;
                       if (_listener) _listener->OnConnected();
                   },
                   [&](chat::Refused& r) { Lost(true, r.reason); },
                   [&](chat::Subscribed& s) {
                       if (_state != State::Connected) return malformed();
                       for (size_t i = 0; i < s.channels.size(); ++i)
                           if (i < s.results.size() && s.results[i]) _channels.insert(s.channels[i]);
                       if (std::exchange(_rejoining, false)) return;  // the channels it had: nothing new
                       if (_listener) _listener->OnSubscribed(s.channels, s.results);
                   },
                   [&](chat::Unsubscribed& s) {
                       if (_state != State::Connected) return malformed();
                       for (const auto& c : s.channels) _channels.erase(c);
                       if (_listener) _listener->OnUnsubscribed(s.channels);
                   },
                   [&](chat::Message& m) {
                       if (_state != State::Connected) return malformed();
                       if (_listener) _listener->OnGetMessages(m.channel, {m.sender}, {m.text}, {m.senderIsGameMaster});
                   },
               },
               *notice);
}

}  // namespace engine::net
