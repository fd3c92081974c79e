#include "game/ui/PopupRoomPlayers.h"

#include "engine/core/Registry.h"
#include "game/foundation/Common.h"
#include "game/audio/SoundManager.h"
#include "game/ui/PopupManager.h"
#include "game/ui/PopupPlayerInfo.h"
#include "game/ui/RankBadge.h"
#include "game/web/UserDataManager.h"

namespace game {

void PopupNode_RoomPlayers::Awake() { CreateFace(); }

void PopupNode_RoomPlayers::CreateFace()
{
    if (_faceImage) return;
    if (RectTransform* parent = _characterParent.Get())
        if (GameObject* face = ObjectTemplates::Instantiate(_characterPefab, parent->GetTransform())) {
            Common::SetParent2D(face->GetTransform(), parent->GetTransform(), true);
            _faceImage = face->GetComponent<FaceImage>();
        }
}

void PopupNode_RoomPlayers::SetData(const std::shared_ptr<UserData>& userdata, int16_t realtimePlayerID)
{
    if (!userdata) return;
    _userData = userdata;
    _realtimePlayerID = realtimePlayerID;
    if (!_userNameText || !_rankBadgePos) return;
    SetCharacter(userdata->chara_type);
    SetRankBadge(userdata->wincount, userdata->rate);
    _userNameText->text = userdata->nickname + "@" + userdata->player_id;
    if (TextGradation* g = _gradation.Get()) g->SetColor(RankBadge::GetGradationTypeFromRate(userdata->rate));
    if (Button* kick = _buttonKickout.Get())
        kick->interactable = realtimePlayerID != (RoomMembers::t_localPlayerID ? RoomMembers::t_localPlayerID() : -1);
}

void PopupNode_RoomPlayers::SetCharacter(int16_t type)
{
    CreateFace();  // a row filled in before its first frame has not woken yet
    if (FaceImage* face = _faceImage.Get()) face->SetSprite(type);
}

void PopupNode_RoomPlayers::SetRankBadge(uint32_t point, int16_t rate)
{
    RectTransform* pos = _rankBadgePos.Get();
    engine::Text* rankName = _rankNameText.Get();
    // Badge and rank name are updated together or not at all.
    if (!pos || !rankName || !ObjectTemplates::Exists(_rankBadgePefab)) return;
    RankBadge::CreateAt(pos->GetTransform(), point, rate);
    rankName->text = RankBadge::GetRankString(point, rate);
}

void PopupNode_RoomPlayers::PushNode()
{
    if (!PopupManager::Instance() || !_userData) return;
    SoundManager::PlaySE(SoundManager::SE_Type::Select);
    const UserData& u = *_userData;
    // The first argument enables the report button, so it is off on the user's own card.
    PopupPlayerInfo::Open(u.player_id != UserDataManager::GetCurrentLoginID(), u.nickname, u.player_id, u.wincount,
                          u.losecount, u.rate, u.chara_type);
}

void PopupNode_RoomPlayers::PushKick()
{
    Ref<PopupNode_RoomPlayers> self(this);
    const std::string name = RoomMembers::t_nameOf ? RoomMembers::t_nameOf(_realtimePlayerID) : std::string();
    PopupManager::OpenPopup(name +
                                "\nのキック投票を行いますか？",
                            Popup::PopButtonType::YesNo, 0, {}, [self] {
                                if (PopupNode_RoomPlayers* row = self.Get()) row->ExecKickRequest();
                            });
}

void PopupNode_RoomPlayers::ExecKickRequest()
{
    if (RoomMembers::t_startKickVote) RoomMembers::t_startKickVote(_realtimePlayerID);
}

void PopupRoomPlayers::Start()
{
    Popup::Start();
    CreateNode();
}

void PopupRoomPlayers::CreateNode()
{
    RectTransform* parent = _contentParent.Get();
    if (!parent || !ObjectTemplates::Exists(_roomPlayerNodePrefab) || !RoomMembers::t_list) return;
    for (const RoomMembers::Member& member : RoomMembers::t_list()) {
        GameObject* go = ObjectTemplates::Instantiate(_roomPlayerNodePrefab, parent->GetTransform());
        if (!go) continue;
        Common::SetParent2D(go->GetTransform(), parent->GetTransform(), false);
        if (auto* row = go->GetComponent<PopupNode_RoomPlayers>()) row->SetData(member.userData, member.realtimePlayerID);
    }
}

}  // namespace game
