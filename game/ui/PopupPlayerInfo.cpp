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
#include "game/web/NetworkManager.h"

namespace game {

namespace {
// The ranking lines' size, and the least they shrink to so as to fit.
constexpr int t_lineFontSize = 23;
constexpr int t_smallestLineFontSize = 14;
}  // namespace

PopupPlayerInfo* PopupPlayerInfo::Open(bool isEnableReport, const std::string& playerName, const std::string& playerID,
                                       uint32_t kill, uint32_t dead, int16_t rate, int16_t charaType)
{
    PopupPlayerInfo* info = PopupManager::OpenPopupPlayerInfo();
    if (!info) return nullptr;
    info->Setup(isEnableReport, playerName, playerID, kill, dead, rate, charaType,
                RankingPopup::GetRateRankingNumFromPlayerLoginID(playerID),
                RankingPopup::GetWinRankingNumFromPlayerLoginID(playerID));
    if (NetworkManager::Instance()) info->StartCoroutine(info->RefreshRankingPlaces());
    return info;
}

Task PopupPlayerInfo::RefreshRankingPlaces()
{
    using Type = RankingPopup::eRankingType;
    for (Type type : {Type::Rate, Type::Win}) {
        while (NetworkManager::IsBusy()) co_await NextFrame();
        if (type == Type::Rate) NetworkManager::GetRateRankingData();
        else NetworkManager::GetWinRankingData();
        while (NetworkManager::IsBusy()) co_await NextFrame();
        // A failed download leaves the places the card opened with.
        if (NetworkManager::LastError() == NetworkManager::ErrorType::None)
            RankingPopup::SetRankingDataFromJsonString(NetworkManager::LastWWWStr(), type);
    }
    ShowRankingPlaces(RankingPopup::GetRateRankingNumFromPlayerLoginID(_targetPlayerID),
                      RankingPopup::GetWinRankingNumFromPlayerLoginID(_targetPlayerID));
}

namespace {
// A line of the card in its own font size, smaller when it would run past its box.
void FitLine(engine::Text* t, const std::string& text)
{
    if (!t) return;
    t->text = text;
    RectTransform* rt = t->GetRectTransform();
    const float room = rt ? rt->GetRect().width : 0;
    t->fontSize = t_lineFontSize;
    while (room > 0 && t->fontSize > t_smallestLineFontSize && t->PreferredWidth() > room) --t->fontSize;
}
}  // namespace

void PopupPlayerInfo::ShowRankingPlaces(int rateRank, int winRank)
{
    FitLine(_textRankingRate.Get(), RankingText("レートランキング", rateRank));
    FitLine(_textRankingKill.Get(), RankingText("キル数ランキング", winRank));
}

std::string PopupPlayerInfo::InfoText(uint32_t kill, uint32_t dead, int16_t rate)
{
    std::string ratio = "-";
    // A player without deaths has no ratio: the division is skipped and "-" stays. 7 kills and 2
    // deaths give "3.50".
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
    // The ranking lookup returns -1 for a player who is not in the cached list; place 3 reads "暫定
    // 3位".
    if (rank == -1) return std::string(title) + " : 圏外";
    return std::string(title) + " : 暫定 " + std::to_string(rank) + "位";
}

void PopupPlayerInfo::Awake() { CreateFace(); }

// Called from Awake and again from SetCharacter; the _faceImage check keeps a second face from
// being added once the first is there.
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
    ShowRankingPlaces(rateRank, winRank);
    SetBadgeType(kill, rate);
    SetCharacter(charaType);
    if (!isEnableReport)
        if (Button* b = _buttonUserReport.Get()) b->interactable = false;
}

void PopupPlayerInfo::SetBadgeType(uint32_t playerPoint, int16_t rate)
{
    RectTransform* pos = _badgePos.Get();
    // _badgePrefab only decides whether a badge is shown, since RankBadge::CreateAt picks the
    // template itself. Without a place or a template the rank name is left alone too.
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
