#include "game/ui/PopupPlayerInfo.h"

#include <cstdio>

#include "engine/core/Registry.h"
#include "game/audio/SoundManager.h"
#include "game/foundation/Common.h"
#include "game/foundation/RoomPlace.h"
#include "game/ui/PopupManager.h"
#include "game/ui/PopupSendUserReport.h"
#include "game/ui/RankBadge.h"
#include "game/ui/RankingPopup.h"
#include "game/web/MasterMode.h"

namespace game {

PopupPlayerInfo* PopupPlayerInfo::Open(bool isEnableReport, const std::string& playerName, const std::string& playerID,
                                       uint32_t kill, uint32_t dead, int16_t rate, int16_t charaType)
{
    PopupPlayerInfo* info = PopupManager::OpenPopupPlayerInfo();
    if (info)
        info->Setup(isEnableReport, playerName, playerID, kill, dead, rate, charaType,
                    RankingPopup::GetRateRankingNumFromPlayerLoginID(playerID),
                    RankingPopup::GetWinRankingNumFromPlayerLoginID(playerID));
    return info;
}

std::string PopupPlayerInfo::InfoText(uint32_t kill, uint32_t dead, int16_t rate)
{
    std::string ratio = "-";
    if (dead != 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<float>(kill) / static_cast<float>(dead));
        ratio = buf;
    }
    return "RATE " + std::to_string(rate) + "\nKILL " + std::to_string(kill) + "\nDEAD " + std::to_string(dead) +
           "\nK/D  " + ratio;
}

std::string PopupPlayerInfo::RankingText(const char* title, int rank)
{
    if (rank == -1) return std::string(title) + " : 圏外";
    return std::string(title) + " : 暫定 " + std::to_string(rank) + "位";
}

void PopupPlayerInfo::Awake() { CreateFace(); }

void PopupPlayerInfo::CreateFace()
{
    RectTransform* parent = _characterParent.Get();
    if (_faceImage || !parent || !ObjectTemplates::Exists(_characterPefab)) return;
    if (GameObject* face = ObjectTemplates::Instantiate(_characterPefab, parent->GetTransform())) {
        Common::SetParent2D(face->GetTransform(), parent->GetTransform(), true);
        _faceImage = face->GetComponent<FaceImage>();
    }
}

void PopupPlayerInfo::Setup(bool isEnableReport, const std::string& playerName, const std::string& playerID,
                            uint32_t kill, uint32_t dead, int16_t rate, int16_t charaType, int rateRank, int winRank)
{
    _targetPlayerName = playerName;
    _targetPlayerID = playerID;
    if (engine::Text* t = _textPlayerName.Get()) t->text = playerName + "@" + playerID;
    if (TextGradation* g = _nameGradation.Get()) g->SetColor(RankBadge::GetGradationTypeFromRate(rate));
    if (engine::Text* t = _textPlayerInfo.Get()) t->text = InfoText(kill, dead, rate);
    if (engine::Text* t = _textRankingRate.Get()) t->text = RankingText("レートランキング", rateRank);
    if (engine::Text* t = _textRankingKill.Get()) t->text = RankingText("キル数ランキング", winRank);
    SetBadgeType(kill, rate);
    SetCharacter(charaType);
    if (!isEnableReport)
        if (Button* b = _buttonUserReport.Get()) b->interactable = false;
}

void PopupPlayerInfo::SetBadgeType(uint32_t playerPoint, int16_t rate)
{
    RectTransform* pos = _badgePos.Get();
    if (!pos || !ObjectTemplates::Exists(_badgePrefab)) return;
    RankBadge::CreateAt(pos->GetTransform(), playerPoint, rate);
    if (engine::Text* t = _textRankName.Get()) t->text = RankBadge::GetRankString(playerPoint, rate);
}

void PopupPlayerInfo::SetCharacter(int16_t type)
{
    CreateFace();  // a template that sets its fields after creation gets its face here
    if (FaceImage* f = _faceImage.Get()) f->SetSprite(type);
}

void PopupPlayerInfo::OnPushUserReport()
{
    if (PopupSendUserReport* report = PopupManager::OpenPopupSendUserReport())
        report->Setup(_targetPlayerName, _targetPlayerID, RoomPlace::t_roomName, RoomPlace::t_channel);
}

void PopupPlayerInfo::OnPushName()
{
    if (!MasterMode::Instance()) return;
    MasterMode::SetBanTarget(_targetPlayerID);
    SoundManager::PlaySE(SoundManager::SE_Type::DeadBomb);
}

}  // namespace game
