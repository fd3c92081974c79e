#pragma once
// The chat panel of a scene. Received messages enter here from the connection manager;
// the panel keeps the last 256 log lines (for reports). The list entries, balloons and
// battle feed of the panel hang off AddChatMessage.
#include <array>
#include <string>

#include "game/foundation/SingletonMonoBehaviour.h"
#include "game/online/ChatMessageParser.h"

namespace game {

class ChatUIManagement : public SingletonMonoBehaviour<ChatUIManagement> {
public:
    static constexpr size_t t_chatLogSize = 256;

    // Does nothing without a panel.
    static void OnGetChatMessage(const std::string& message);
    // The log, oldest first; none without a panel.
    static const std::array<std::string, t_chatLogSize>* GetChatLogStrs();

private:
    void AddChatMessage();

    std::array<std::string, t_chatLogSize> _chatLogStrs;
    ChatMessageParser _parser;
};

}  // namespace game
