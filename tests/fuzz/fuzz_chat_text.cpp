// The chat message text reader and the stamp check from arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/online/ChatMessageParser.h"
#include "game/online/ChatStamp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    game::ChatMessageParser p;
    p.Parse(text);
    p.Parse(text);
    if (auto stamped = game::StampChatText(text, p.LoginID, true)) {
        game::ChatMessageParser q;
        q.Parse(*stamped);
        if (!q.IsGameMaster()) __builtin_trap();
    }
    return 0;
}
