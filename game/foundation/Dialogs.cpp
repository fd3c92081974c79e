#include "game/foundation/Dialogs.h"

namespace game {

thread_local Dialogs::Opener Dialogs::t_open = nullptr;

Dialogs::IsClosed Dialogs::Message(const std::string& text) { return t_open ? t_open(text, false, {}) : IsClosed{}; }

Dialogs::IsClosed Dialogs::Question(const std::string& text, std::function<void()> onYes)
{
    return t_open ? t_open(text, true, std::move(onYes)) : IsClosed{};
}

}  // namespace game
