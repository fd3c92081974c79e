#include "game/web/MasterMode.h"

#include <ctime>

#include "common/TimeText.h"
#include "game/foundation/Common.h"
#include "game/web/CampaignData.h"
#include "game/web/NetworkManager.h"
#include "game/web/UserDataManager.h"

namespace game {

namespace {
void SetActive(Ref<GameObject>& go, bool on)
{
    if (GameObject* g = go.Get()) g->SetActive(on);
}
}  // namespace

bool MasterMode::CurrentUserIsGM()
{
    // Without a user record the answer is false, so the tools stay hidden before login and after
    // the record is dropped.
    auto user = UserDataManager::GetCurrentUserData();
    return user && user->IsGM();
}

void MasterMode::OnPushMasterButton()
{
    if (GameObject* ui = _uiParent.Get()) ui->SetActive(!ui->ActiveSelf());
}

void MasterMode::OnPushBan() { SetActive(_banParent, true); }
void MasterMode::OnPushCampaign() { SetActive(_campaignParent, true); }
void MasterMode::OnPushIngame() { SetActive(_ingameParent, true); }

// Fills the field and nothing more; opening the panel and sending the ban stay separate steps.
void MasterMode::SetBanTarget(const std::string& userID)
{
    MasterMode* m = Instance();
    if (!m) return;
    if (InputField* f = m->_banTarget.Get()) f->SetText(userID);
}

void MasterMode::Update()
{
    if (!CurrentUserIsGM()) {
        SetActive(_uiParent, false);
        SetActive(_masterButton, false);
        return;
    }
    SetActive(_masterButton, true);
    // Drawn above everything else of its canvas.
    GetTransform()->SetAsLastSibling();
}

// Puts the current local time in the field whenever the panel is enabled, replacing what was typed
// there before.
void MasterModeBan::OnEnable()
{
    if (InputField* f = _inputTargetTime.Get()) f->SetText(common::FormatLocalTime(std::time(nullptr)));
}

void MasterModeBan::OnPushSend()
{
    const std::string target = _inputTargetID ? _inputTargetID->Text() : std::string();
    const std::string time = _inputTargetTime ? _inputTargetTime->Text() : std::string();
    NetworkManager::SendExecBan(target, time);
}

void MasterModeBan::OnPushClose() { GetGameObject()->SetActive(false); }

void MasterModeCampaign::OnPushToJson()
{
    auto text = [](const Ref<InputField>& f) { return f ? f->Text() : std::string(); };
    auto id = Common::ParseInteger(text(_inputCampaignID));
    // The range test must precede the cast: 2147483648 would not fit int32_t. On a bad ID the
    // method returns here and the output field keeps its earlier text.
    if (!id || *id < INT32_MIN || *id > INT32_MAX) return;
    common::CampaignData campaign;
    campaign.campaign_id = static_cast<int32_t>(*id);
    campaign.campaign_title = text(_inputCampaignTitle);
    campaign.campaign_startDate = text(_inputCampaignStart);
    campaign.campaign_endDate = text(_inputCampaignEnd);
    campaign.campaign_url = text(_inputCampaignURL);
    if (InputField* out = _inputCampaignJson.Get()) out->SetText(campaign.ToJson());
}

void MasterModeCampaign::OnPushClose() { GetGameObject()->SetActive(false); }

void MasterModeInGame::OnPushSpawnAllItem()
{
    using T = ItemType;
    if (!t_spawnAroundMyTank) return;
    const T types[] = {T::LifeUp,         T::LifeChargeUp, T::MoveSpeedUp,  T::AttackPowerUp,
                       T::AttackCountUp,  T::AttackChargeUp, T::TurboTimeUp, T::TurboChargeUp};
    float angle = 45;
    for (T type : types) {
        if (!t_spawnAroundMyTank(type, angle)) return;
        angle += 45;
    }
}

void MasterModeInGame::SpawnOne(ItemType type)
{
    if (t_spawnAroundMyTank) t_spawnAroundMyTank(type, -1);
}

void MasterModeInGame::OnPushClose() { GetGameObject()->SetActive(false); }

}  // namespace game
