/*
 * Reads a chat text with its own parser, compares the login ID with the stamped one and writes the
 * text anew from the parsed fields, so unknown lines vanish and malformed numbers come out as 0.
 */
#include "game/online/ChatStamp.h"

#include "game/online/ChatMessageParser.h"

namespace game {

std::optional<std::string> StampChatText(const std::string& text, const std::string& stampedLoginID,
                                         bool stampedGameMaster)
{
    ChatMessageParser p;  // fresh: nothing carries over from an earlier message
    p.Parse(text);
    if (p.LoginID.empty() || p.LoginID != stampedLoginID) return std::nullopt;
    return ChatMessageParser::Parse(p.Name, p.LoginID, p.ChatStr, p.PlayerPoint, p.LosePoint, p.RealtimePlayerID,
                                    p.CharaType, p.Rate, stampedGameMaster ? 1 : 0);
}

}  // namespace game
