#include "game/ui/RankingPopup.h"

#include "engine/core/Registry.h"
#include "game/audio/SoundManager.h"
#include "game/foundation/Common.h"
#include "game/ui/PopupManager.h"
#include "game/ui/PopupPlayerInfo.h"
#include "game/ui/RankBadge.h"
#include "game/web/NetworkManager.h"

namespace game {

// Each thread has its own pair of caches, so the code that fills them and the code that reads them
// must run on the same thread.
thread_local std::shared_ptr<RankingData> RankingPopup::t_rateRankingData;
thread_local std::shared_ptr<RankingData> RankingPopup::t_winRankingData;

namespace {

// Counts entries, not distinct values, so two tied players get different positions here although
// the list shows them on the same place. Returns -1 for a missing cache or an unknown ID.
int PositionOf(const std::shared_ptr<RankingData>& data, const std::string& id)
{
    if (!data) return -1;
    int n = 0;
    for (const UserData& u : data->user_datas) {
        ++n;
        if (u.player_id == id) return n;
    }
    return -1;
}

}  // namespace

// Returns a reference so that the caller can replace the cached list, not just read it.
std::shared_ptr<RankingData>& RankingPopup::Cache(eRankingType type)
{
    return type == eRankingType::Rate ? t_rateRankingData : t_winRankingData;
}

bool RankingPopup::SetRankingDataFromJsonString(const std::string& str, eRankingType type)
{
    auto data = RankingData::FromJson(str);
    if (!data) return false;
    // A new list replaces the pointer only after the text has parsed; whoever still holds the old
    // shared pointer keeps a complete list.
    Cache(type) = std::make_shared<RankingData>(std::move(*data));
    return true;
}

int RankingPopup::GetRateRankingNumFromPlayerLoginID(const std::string& id) { return PositionOf(t_rateRankingData, id); }

int RankingPopup::GetWinRankingNumFromPlayerLoginID(const std::string& id) { return PositionOf(t_winRankingData, id); }

void RankingPopup::ExecGetRankingData(eRankingType type)
{
    // Stored before anything else because UpdateMain and CreateRankingNode need it later to choose
    // the cache, the title and the value.
    _rankingType = type;
    if (!NetworkManager::Instance()) return;
    // A filled cache is used as it is, without another download.
    if (Cache(type)) return _state.ChangeState(State::CreateRankingNode);
    if (type == eRankingType::Rate) NetworkManager::GetRateRankingData();
    else NetworkManager::GetWinRankingData();
}

void RankingPopup::UpdateMain()
{
    switch (_state.CurrentState()) {
    case State::WaitRankingDataWait:
        if (!NetworkManager::Instance()) return _state.ChangeState(State::Main);
        // Tried again on the next update until the request has ended; the result isn't read before
        // that.
        if (NetworkManager::IsBusy()) return;
        // The text is parsed only when the request had no error. A text that doesn't parse shows
        // the same message as a failed request.
        if (NetworkManager::LastError() != NetworkManager::ErrorType::None ||
            !SetRankingDataFromJsonString(NetworkManager::LastWWWStr(), _rankingType))
            PopupManager::OpenPopup("ネットワークエラー", PopButtonType::OK, 0);
        return _state.ChangeState(State::CreateRankingNode);
    case State::CreateRankingNode: return CreateRankingNode();
    case State::Main:
    case State::End: return;
    }
}

void RankingPopup::CreateRankingNode()
{
    const std::shared_ptr<RankingData> data = Cache(_rankingType);
    if (!data) return;  // stays empty until closed
    if (engine::Text* t = _titleText.Get()) t->text = _rankingType == eRankingType::Rate ? "レートランキング" : "キル数ランキング";
    if (engine::Text* t = _emptyText.Get()) t->GetGameObject()->SetActive(data->user_datas.empty());
    RectTransform* parent = _contentParent.Get();
    if (parent && ObjectTemplates::Exists(_rankingNodePrefab)) {
        if (engine::Text* t = _rankingTimeStampText.Get()) t->text = "ランキング更新日時:" + data->time_stamp;
        std::vector<int64_t> values;
        for (const UserData& entry : data->user_datas)
            values.push_back(_rankingType == eRankingType::Win ? static_cast<int64_t>(entry.wincount) : entry.rate);
        const std::vector<int> places = common::RankingPlaces(values, t_maxRankNum);
        for (size_t i = 0; i < places.size(); ++i) {
            GameObject* go = ObjectTemplates::Instantiate(_rankingNodePrefab, parent->GetTransform());
            if (!go) continue;
            Common::SetParent2D(go->GetTransform(), parent->GetTransform(), false);
            auto* row = go->GetComponent<PopupNode_Ranking>();
            if (!row) continue;
            row->SetData(places[i], data->user_datas[i], _rankingType);
        }
    }
    _state.ChangeState(State::Main);
}

void PopupNode_Ranking::Awake() { CreateFace(); }

void PopupNode_Ranking::CreateFace()
{
    RectTransform* parent = _characterParent.Get();
    if (_faceImage || !parent || !ObjectTemplates::Exists(_characterPefab)) return;
    if (GameObject* face = ObjectTemplates::Instantiate(_characterPefab, parent->GetTransform())) {
        Common::SetParent2D(face->GetTransform(), parent->GetTransform(), true);
        _faceImage = face->GetComponent<FaceImage>();
    }
}

void PopupNode_Ranking::SetData(int rankingNum, const UserData& userdata, RankingPopup::eRankingType type)
{
    _rankNum = rankingNum;
    // The row keeps its own copy of the entry, so it doesn't depend on the cached list later.
    _userData = std::make_shared<UserData>(userdata);
    // One missing label leaves the whole row unfilled, but the stored data still lets a tap open
    // the card.
    if (!_rankNumText || !_userNameText || !_winloseText || !_pointText || !_rateText || !_rankBadgePos) return;
    SetCharacter(userdata.chara_type);
    SetRankBadge(userdata.wincount, userdata.rate);
    _rankNumText->text = std::to_string(rankingNum) + " 位";
    _userNameText->text = userdata.nickname + "@" + userdata.player_id;
    _rateText->text = "レート " + std::to_string(userdata.rate);
    _winloseText->text = std::to_string(userdata.wincount) + "勝 " + std::to_string(userdata.losecount) + "敗";
    if (TextGradation* g = _gradation.Get()) g->SetColor(RankBadge::GetGradationTypeFromRate(userdata.rate));
    _pointText->text = type == RankingPopup::eRankingType::Win ? std::to_string(userdata.wincount) + " キル"
                                                               : "レート " + std::to_string(userdata.rate);
}

void PopupNode_Ranking::SetCharacter(int16_t type)
{
    CreateFace();  // a row filled in before its first frame has not woken yet
    if (FaceImage* f = _faceImage.Get()) f->SetSprite(type);
}

void PopupNode_Ranking::SetRankBadge(uint32_t point, int16_t rate)
{
    RectTransform* pos = _rankBadgePos.Get();
    if (!pos || !ObjectTemplates::Exists(_rankBadgePefab)) return;
    RankBadge::CreateAt(pos->GetTransform(), point, rate);
}

void PopupNode_Ranking::PushNode()
{
    if (!PopupManager::Instance() || !_userData) return;
    SoundManager::PlaySE(SoundManager::SE_Type::Select);
    const UserData& u = *_userData;
    // The card opens with its report button disabled for every player in the ranking.
    PopupPlayerInfo::Open(false, u.nickname, u.player_id, u.wincount, u.losecount, u.rate, u.chara_type);
}

void PopupSelectRanking::OnPushRateRanking()
{
    // The popup must exist before the request starts, because it is the popup that waits for the
    // answer.
    if (RankingPopup* p = PopupManager::OpenPopupRanking()) p->ExecGetRankingData(RankingPopup::eRankingType::Rate);
}

void PopupSelectRanking::OnPushWinRanking()
{
    if (RankingPopup* p = PopupManager::OpenPopupRanking()) p->ExecGetRankingData(RankingPopup::eRankingType::Win);
}

}  // namespace game
