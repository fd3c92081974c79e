#pragma once
// The members of the battle room, one row each, with a kick-vote button and the player's card.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/FaceImage.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupNode.h"
#include "game/ui/TextGradation.h"
#include "game/web/UserData.h"

namespace game {

// What the member list needs of the battle, which sits above the popups. The battle's
// registry fills in the members when it wakes, the kick-out vote its start; until then
// there are no members and no vote. Per client.
struct RoomMembers {
    struct Member {
        std::shared_ptr<UserData> userData;
        int16_t realtimePlayerID = -1;
    };
    // The battle's players in registry order; none outside a battle.
    static inline thread_local std::vector<Member> (*t_list)() = nullptr;
    static inline thread_local int16_t (*t_localPlayerID)() = nullptr;
    static inline thread_local std::string (*t_nameOf)(int realtimePlayerID) = nullptr;
    static inline thread_local void (*t_startKickVote)(int16_t realtimePlayerID) = nullptr;
};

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
    // Shared with the caller of SetData, not copied; null until a player with data is set.
    std::shared_ptr<UserData> _userData;
    // -1 until SetData stores a player's ID.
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
