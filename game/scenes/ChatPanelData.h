#pragma once
#include <string>

#include "game/GameBase.h"

namespace game {

class ChatUIManagement;

ChatUIManagement* BuildChatPanel(Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, const std::string& title,
                                 int lines = 5);

// The battle's online parts on a canvas of their own: the chat that slides in from the left
// with its button, and the kick-out vote.
void AddBattleChatAndVote();

}  // namespace game
