#pragma once
// The player's card: name and login ID, rank, rating, kills, deaths and kill/death ratio,
// badge, face, the places in both rankings and a report button. Tapping the name hands the
// player to a game master's ban panel.
#include <cstdint>
#include <string>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/FaceImage.h"
#include "game/ui/Popup.h"
#include "game/ui/TextGradation.h"

namespace game {

class PopupPlayerInfo : public Popup {
public:
    // Scene data.
    Ref<engine::Text> _textPlayerName;
    Ref<engine::Text> _textRankName;
    Ref<engine::Text> _textPlayerInfo;
    Ref<engine::Text> _textRankingRate;
    Ref<engine::Text> _textRankingKill;
    Ref<Button> _buttonUserReport;
    std::string _characterPefab = "FaceImage";
    Ref<RectTransform> _characterParent;
    std::string _badgePrefab = "RankBadge";
    Ref<RectTransform> _badgePos;
    // The name's colours by rating, like every name shown with a rating.
    Ref<TextGradation> _nameGradation;

    Ref<FaceImage> _faceImage;
    std::string _targetPlayerName;
    std::string _targetPlayerID;

    void Setup(bool isEnableReport, const std::string& playerName, const std::string& playerID, uint32_t kill,
               uint32_t dead, int16_t rate, int16_t charaType, int rateRank, int winRank);
    // Opens the card of a player with its places in both cached rankings; none when no
    // popup manager is there.
    static PopupPlayerInfo* Open(bool isEnableReport, const std::string& playerName, const std::string& playerID,
                                 uint32_t kill, uint32_t dead, int16_t rate, int16_t charaType);
    void SetBadgeType(uint32_t playerPoint, int16_t rate);
    void SetCharacter(int16_t type);
    void OnPushUserReport();
    void OnPushName();

    // "RATE ..\nKILL ..\nDEAD ..\nK/D  .." and the two ranking lines.
    static std::string InfoText(uint32_t kill, uint32_t dead, int16_t rate);
    static std::string RankingText(const char* title, int rank);

    void Awake() override;

private:
    void CreateFace();
    // The snapshot the card opened with can be older than the record it shows: both
    // rankings are downloaded again and the places rewritten.
    Task RefreshRankingPlaces();
    void ShowRankingPlaces(int rateRank, int winRank);
};

}  // namespace game
