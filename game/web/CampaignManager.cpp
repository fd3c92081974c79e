/*
 * Parses a campaign reply and shares the result through the manager instance, if there is one.
 */
#include "game/web/CampaignManager.h"

namespace game {

std::shared_ptr<CampaignData> CampaignManager::GetCurrentCampaignData()
{
    CampaignManager* m = Instance();
    return m ? m->_currentCampaignData : nullptr;
}

bool CampaignManager::SetCurrentCampaignDataFromJson(const std::string& json)
{
    CampaignManager* m = Instance();
    if (!m) return false;
    auto record = CampaignData::FromJson(json);
    if (!record) return false;
    // A new object replaces the pointer, so a caller holding the earlier record keeps it
    // unchanged.
    m->_currentCampaignData = std::make_shared<CampaignData>(std::move(*record));
    return true;
}

}  // namespace game
