#pragma once
// The battle screen's five-line feed at the bottom: kills, arrivals and departures, warnings
// and chat lines scroll up, the newest at the bottom, each kind in its own colour.
#include <array>
#include <string>

#include "engine/ui/Text.h"
#include "game/foundation/SingletonMonoBehaviour.h"

namespace game {

class IngameBottomInfo : public SingletonMonoBehaviour<IngameBottomInfo> {
public:
    enum class eInfoType { Chat = 0, Kill = 1, Info = 2, Warning = 3 };

    class IngameBottomInfoData {
    public:
        eInfoType Type = eInfoType::Chat;
        std::string String;
        void SetData(eInfoType type, const std::string& str);
        // Copies another entry; nothing for none.
        void SetData(const IngameBottomInfoData* data);
    };

    static constexpr int t_lineCount = 5;

    Ref<engine::Text> _showText;
    // Index 0 is the newest line.
    std::array<IngameBottomInfoData, t_lineCount> _arrInfoDatas;

    static void AddInfo(eInfoType type, const std::string& str);

    void Awake() override;
    void UpdateInfo();

private:
    void PushInfo(eInfoType type, const std::string& str);
};

}  // namespace game
