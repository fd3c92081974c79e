#pragma once
// Messages and yes/no questions for the code below the popups (the web API client, the login
// flow). The popup manager opens them; while no manager has woken on this client, or the
// scene has none, nothing opens, as with a popup asked of a scene without a manager.
#include <functional>
#include <string>

namespace game {

class Dialogs {
public:
    // Whether the dialog has gone (closed or destroyed); empty when none opened.
    using IsClosed = std::function<bool()>;
    using Opener = IsClosed (*)(const std::string& text, bool yesNo, std::function<void()> onYes);

    // An OK message.
    static IsClosed Message(const std::string& text);
    // Yes runs onYes; No only closes.
    static IsClosed Question(const std::string& text, std::function<void()> onYes);

    // Per client: the popup manager's opener.
    static thread_local Opener t_open;
};

}  // namespace game
