#pragma once
// The chat panel of a scene: the send button with its rate limit, the list of recent
// messages, the log of the last 256 (for reports), and the fan-out of every received
// message to the list, the log, the sender's tank and the battle's message feed. Messages
// enter from the connection manager, already checked against the chat service's stamp.
#include <array>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/ui/InputField.h"
#include "game/foundation/SingletonMonoBehaviour.h"
#include "game/online/ChatMessageParser.h"
#include "game/online/ChatUINode.h"

namespace game {

class Player;

class ChatUIManagement : public SingletonMonoBehaviour<ChatUIManagement> {
public:
    static constexpr size_t t_chatLogSize = 256;
    static constexpr float t_sendInterval = 5.0f;
    static constexpr size_t t_maxChatChars = 30;

    // Scene data.
    Ref<Animation> _animation;
    Ref<InputField> _inputField;
    std::string _chatNodeTemplate = "ChatUINode";
    Ref<RectTransform> _chatNodeParent;
    int _maxChatNode = 5;

    // Does nothing without a panel.
    static void OnGetChatMessage(const std::string& message);
    // The log, oldest first; none without a panel.
    static const std::array<std::string, t_chatLogSize>* GetChatLogStrs();
    // What is sent of a typed text: banned words masked, line breaks removed, cut to 30 units.
    static std::string FilterChatText(const std::string& typed);

    // Also lends the log to the player reports (UserReport::t_chatLog).
    void Awake() override;
    void OnPushSendChat();
    void OnPushShowChat();
    // The rate of the last message's sender, shown over its tank.
    void UpdatePlayerRate();
    void ClearChatLog();

    bool IsShowChat() const { return _isShowChat; }
    const std::vector<Ref<ChatUINode>>& GetChatNodes() const { return _listChatNodes; }

private:
    void AddChatMessage();
    // The tank of the last message's sender, when its owner is the stamped sender.
    Player* SenderTank() const;
    void PushChat(const std::string& dateTime);

    std::vector<Ref<ChatUINode>> _listChatNodes;
    std::array<std::string, t_chatLogSize> _chatLogStrs;
    bool _isShowChat = false;
    ChatMessageParser _parser;
    float _lastSendTime = 0;
};

}  // namespace game
