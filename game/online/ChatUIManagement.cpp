#include "game/online/ChatUIManagement.h"

#include <algorithm>
#include <ctime>

namespace game {

void ChatUIManagement::OnGetChatMessage(const std::string& message)
{
    ChatUIManagement* self = Instance();
    if (!self) return;
    self->_parser.Parse(message);
    self->AddChatMessage();
}

const std::array<std::string, ChatUIManagement::t_chatLogSize>* ChatUIManagement::GetChatLogStrs()
{
    ChatUIManagement* self = Instance();
    return self ? &self->_chatLogStrs : nullptr;
}

void ChatUIManagement::AddChatMessage()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S", &local);
    std::string line = "[" + _parser.Name + "@" + _parser.LoginID + _parser.GetGMString() + "] " + stamp + "\n" +
                       _parser.ChatStr;
    std::rotate(_chatLogStrs.begin(), _chatLogStrs.begin() + 1, _chatLogStrs.end());
    _chatLogStrs.back() = std::move(line);
}

}  // namespace game
