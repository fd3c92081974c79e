#pragma once
// The members of the battle room, one row each, with a kick-vote button and the player's card.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/FaceImage.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupNode.h"
#include "game/ui/TextGradation.h"
#include "game/web/UserData.h"

namespace game {

class PopupNode_RoomPlayers : public PopupNode_BaseIcon {
public:
    // Scene data.
    std::string _characterPefab = "FaceImage";
    Ref<RectTransform> _characterParent;
    std::string _rankBadgePefab = "RankBadge";
    Ref<TextGradation> _gradation;
    Ref<RectTransform> _rankBadgePos;
    Ref<engine::Text> _userNameText;
    Ref<engine::Text> _rankNameText;
    Ref<Button> _buttonKickout;

    Ref<FaceImage> _faceImage;
    std::shared_ptr<UserData> _userData;
    int16_t _realtimePlayerID = -1;

    void SetData(const std::shared_ptr<UserData>& userdata, int16_t realtimePlayerID);
    void SetCharacter(int16_t type);
    void SetRankBadge(uint32_t point, int16_t rate);
    void PushKick();
    // The row: the member's card.
    void PushNode();
    void ExecKickRequest();

    void Awake() override;
    void CreateFace();
};

class PopupRoomPlayers : public Popup {
public:
    std::string _roomPlayerNodePrefab = "PopupNode_RoomPlayers";
    Ref<RectTransform> _contentParent;

    void Start() override;
    void CreateNode();
};

}  // namespace game
