#pragma once
// The chat-service client library: connect with application id, version, user id and
// ticket; subscribe, unsubscribe, publish; every received text comes with its sender's
// login ID and game-master flag as the service stamped them. Pumped by its owner.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/ChatProtocol.h"
#include "engine/net/FreshTicket.h"
#include "engine/net/Retries.h"
#include "engine/net/Transport.h"

namespace engine::net {

using ChatReason = common::chat::Reason;

class ChatListener {
public:
    virtual ~ChatListener() = default;
    virtual void OnConnected() {}
    virtual void OnConnectFailed(ChatReason) {}  // never connected
    virtual void OnDisconnected() {}             // an established connection ended
    virtual void OnGetMessages(const std::string& channel, const std::vector<std::string>& senders,
                               const std::vector<std::string>& messages, const std::vector<bool>& sendersAreGameMasters)
    {
        (void)channel, (void)senders, (void)messages, (void)sendersAreGameMasters;
    }
    virtual void OnSubscribed(const std::vector<std::string>&, const std::vector<bool>&) {}
    virtual void OnUnsubscribed(const std::vector<std::string>&) {}
    // The connection dropped: the client connects again and rejoins its channels, for the
    // return window; either it is back, or OnDisconnected follows.
    virtual void OnReturning() {}
    virtual void OnReturned() {}
};

class ChatClient {
public:
    enum class State { Disconnected, Connecting, Connected, Returning };

    // Without a transport the client has no network.
    ChatClient(ChatListener* listener, std::unique_ptr<Transport> transport);
    ~ChatClient();
    ChatClient(const ChatClient&) = delete;
    ChatClient& operator=(const ChatClient&) = delete;

    // False when already connecting or connected, or when an argument is unusable.
    bool Connect(const std::string& address, const std::string& appId, const std::string& version,
                 const std::string& userId, const std::string& ticket);
    // Closes at once; OnDisconnected follows in the next Service() if it had connected.
    void Disconnect();
    bool Subscribe(const std::vector<std::string>& channels);
    bool Unsubscribe(const std::vector<std::string>& channels);
    bool PublishMessage(const std::string& channel, const std::string& text);

    // How long a dropped connection is tried again (0, the default: not at all).
    void SetReturnWindow(double seconds) { _returnWindow = seconds; }
    // Where each try to get back gets a fresh ticket (the first may have expired meanwhile).
    void SetTicketSource(FreshTicket::Source source) { _freshTicket.SetSource(std::move(source)); }
    bool IsReturning() const { return _state == State::Returning; }
    int Returns() const { return _returns; }

    // Sends queued requests, receives, and calls the listener.
    void Service(int timeoutMs = 0);

    State GetState() const { return _state; }
    bool CanChat() const { return _state == State::Connected; }
    const std::string& UserId() const { return _userId; }

private:
    void OnEvent(const Transport::Event& e);
    void OnPacket(const uint8_t* data, size_t size);
    void Lost(bool fromRemote, ChatReason reason);
    void ServiceReturn();

    double _returnWindow = 0;
    Retries _retries;
    FreshTicket _freshTicket;
    std::set<std::string> _channels;  // subscribed, to rejoin on a return
    bool _rejoining = false;          // the next Subscribed answers the rejoin
    int _returns = 0;

    ChatListener* _listener;
    std::unique_ptr<Transport> _transport;
    State _state = State::Disconnected;
    bool _disconnectPending = false;
    std::string _address, _appId, _version, _userId, _ticket;
};

}  // namespace engine::net
