#pragma once
// A chat-service client-library instance for tests, keeping everything it is told.
#include <optional>
#include <string>
#include <vector>

#include "engine/net/ChatClient.h"

namespace testing_support {

struct Got {
    std::string channel, sender, text;
    bool gm;
};

class Chatter : public engine::net::ChatListener {
public:
    Chatter();
    void OnConnected() override { connected = true; }
    void OnConnectFailed(engine::net::ChatReason r) override { failure = r; }
    void OnDisconnected() override { disconnected = true; }
    void OnGetMessages(const std::string& channel, const std::vector<std::string>& senders,
                       const std::vector<std::string>& messages, const std::vector<bool>& gms) override;
    void OnSubscribed(const std::vector<std::string>& c, const std::vector<bool>& r) override;
    void OnUnsubscribed(const std::vector<std::string>& c) override;
    // How many texts it got that are `text`.
    size_t Count(const std::string& text) const;

    engine::net::ChatClient client;
    bool connected = false, disconnected = false;
    std::optional<engine::net::ChatReason> failure;
    std::vector<Got> got;
    std::vector<std::string> subscribed, unsubscribed;
    std::vector<bool> results;
};

}  // namespace testing_support
