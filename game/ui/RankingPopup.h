#pragma once
// The rate and kill rankings: downloaded once per run (by the login flow, or by the first
// opening of the popup when that failed), cached, and shown as a scrolling list in which
// equal values share a place and at most 50 places appear. A row opens the player's card.
#include <cstdint>
#include <memory>
#include <string>

#include "common/RankingPlaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/StateMachine.h"
#include "game/ui/FaceImage.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupNode.h"
#include "game/ui/TextGradation.h"
#include "game/web/UserData.h"

namespace game {

class RankingPopup : public Popup {
public:
    enum class State { WaitRankingDataWait = 0, CreateRankingNode = 1, Main = 2, End = 3 };
    enum class eRankingType { Win = 0, Rate = 1 };
    // Places shown at most; every entry tied on the last place is shown too.
    static constexpr int t_maxRankNum = common::kRankingLastPlace;

    // Per client, for the whole run.
    static thread_local std::shared_ptr<RankingData> t_rateRankingData;
    static thread_local std::shared_ptr<RankingData> t_winRankingData;

    // Scene data.
    std::string _rankingNodePrefab = "PopupNode_Ranking";
    Ref<RectTransform> _contentParent;
    Ref<engine::Text> _titleText;
    Ref<engine::Text> _rankingTimeStampText;
    // Shown instead of the list while nobody is ranked yet.
    Ref<engine::Text> _emptyText;

    StateMachine<State> _state;
    eRankingType _rankingType = eRankingType::Win;

    void ExecGetRankingData(eRankingType type);
    // Fills the cache of the type from a downloaded text; false (cache unchanged) when the
    // text is no ranking.
    static bool SetRankingDataFromJsonString(const std::string& str, eRankingType type);
    // Position in the cached list (1 = first), or -1.
    static int GetRateRankingNumFromPlayerLoginID(const std::string& id);
    static int GetWinRankingNumFromPlayerLoginID(const std::string& id);
    static std::shared_ptr<RankingData>& Cache(eRankingType type);

    void UpdateMain() override;

private:
    void CreateRankingNode();
};

class PopupNode_Ranking : public PopupNode_BaseIcon {
public:
    // Scene data.
    std::string _characterPefab = "FaceImage";
    Ref<RectTransform> _characterParent;
    std::string _rankBadgePefab = "RankBadge";
    Ref<TextGradation> _gradation;
    Ref<RectTransform> _rankBadgePos;
    Ref<engine::Text> _rankNumText;
    Ref<engine::Text> _userNameText;
    Ref<engine::Text> _winloseText;
    Ref<engine::Text> _pointText;
    Ref<engine::Text> _rateText;

    Ref<FaceImage> _faceImage;
    int _rankNum = 0;
    std::shared_ptr<UserData> _userData;

    void SetData(int rankingNum, const UserData& userdata, RankingPopup::eRankingType type);
    void SetCharacter(int16_t type);
    void SetRankBadge(uint32_t point, int16_t rate);
    void PushNode();

    void Awake() override;
    void CreateFace();
};

class PopupSelectRanking : public Popup {
public:
    void OnPushRateRanking();
    void OnPushWinRanking();
};

}  // namespace game
