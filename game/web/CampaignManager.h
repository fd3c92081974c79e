#pragma once
// Holds the current campaign record.
#include <memory>
#include <string>

#include "game/foundation/SingletonMonoBehaviour.h"
#include "game/web/CampaignData.h"

namespace game {

class CampaignManager : public SingletonMonoBehaviour<CampaignManager> {
public:
    static std::shared_ptr<CampaignData> GetCurrentCampaignData();
    // False when there is no manager or the text is not a campaign record; the stored
    // record is then left as it was.
    static bool SetCurrentCampaignDataFromJson(const std::string& json);

private:
    std::shared_ptr<CampaignData> _currentCampaignData;
};

}  // namespace game
