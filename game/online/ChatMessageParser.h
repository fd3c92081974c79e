#pragma once
// The chat message text: nine tagged lines joined with CR LF. Writes it when sending and
// reads it back into its fields when receiving (one reader is reused for every message).
#include <cstdint>
#include <string>

namespace game {

class ChatMessageParser {
public:
    static std::string Parse(const std::string& name, const std::string& loginID, const std::string& chatStr,
                             uint32_t playerPoint, uint32_t losePoint, int16_t realtimePlayerID, int16_t charaType,
                             int16_t rate, int32_t isGM);
    // Reads the known tag lines; fields whose tag is missing keep their previous values.
    void Parse(const std::string& str);

    bool IsGameMaster() const { return IsGM == 1; }
    std::string GetGMString() const { return IsGameMaster() ? "★GM" : ""; }

    std::string Name;
    std::string LoginID;
    std::string ChatStr;
    uint32_t PlayerPoint = 0;
    uint32_t LosePoint = 0;
    int16_t RealtimePlayerID = 0;
    int16_t CharaType = 0;
    int16_t Rate = 0;
    int32_t IsGM = 0;
};

}  // namespace game
