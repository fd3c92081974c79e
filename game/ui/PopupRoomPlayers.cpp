#include "game/ui/PopupRoomPlayers.h"

#include "engine/core/Registry.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/Player.h"
#include "game/foundation/Common.h"
#include "game/online/IngameKickout.h"
#include "game/ui/PopupManager.h"

namespace game {

void PopupNode_RoomPlayers::Awake()
{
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
    _userNameText->text = userdata->nickname + "@" + userdata->player_id;
    if (Button* kick = _buttonKickout.Get())
        kick->interactable = realtimePlayerID != InGameObjectManager::GetMyRealtimePlayerID();
}

void PopupNode_RoomPlayers::SetCharacter(int16_t type)
{
    if (FaceImage* face = _faceImage.Get()) face->SetSprite(type);
}

void PopupNode_RoomPlayers::PushKick()
{
    Ref<PopupNode_RoomPlayers> self(this);
    PopupManager::OpenPopup(InGameObjectManager::GetPlayerNameFromRealtimePlayerID(_realtimePlayerID) +
                                "\nのキック投票を行いますか？",
                            Popup::PopButtonType::YesNo, 0, {}, [self] {
                                if (PopupNode_RoomPlayers* row = self.Get()) row->ExecKickRequest();
                            });
}

void PopupNode_RoomPlayers::ExecKickRequest() { IngameKickout::RequestStartKickout(_realtimePlayerID); }

void PopupRoomPlayers::Start()
{
    Popup::Start();
    CreateNode();
}

void PopupRoomPlayers::CreateNode()
{
    RectTransform* parent = _contentParent.Get();
    if (!parent || !ObjectTemplates::Exists(_roomPlayerNodePrefab) || !InGameObjectManager::Instance()) return;
    for (Player* player : InGameObjectManager::GetPlayerList()) {
        GameObject* go = ObjectTemplates::Instantiate(_roomPlayerNodePrefab, parent->GetTransform());
        if (!go) continue;
        Common::SetParent2D(go->GetTransform(), parent->GetTransform(), false);
        if (auto* row = go->GetComponent<PopupNode_RoomPlayers>()) row->SetData(player->GetUserData(), player->GetRealtimePlayerID());
    }
}

}  // namespace game
