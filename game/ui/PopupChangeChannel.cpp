#include "game/ui/PopupChangeChannel.h"

#include "game/audio/SoundManager.h"
#include "game/foundation/Common.h"
#include "game/ui/PopupManager.h"

namespace game {

void PopupChangeChannel::ButtonPushYES()
{
    if (_currentMode != PopMode::Main) return;
    _currentResult = PopResult::Yes;
    SoundManager::PlaySE(SoundManager::SE_Type::Select);
    auto channel = Common::ParseInteger(GetInput());
    if (!channel || *channel < 1 || *channel > _maxChannel)
        PopupManager::OpenPopup("チャンネル変更エラー:不正なチャンネル", PopButtonType::OK, 0);
    else if (_onChannelChosen)
        _onChannelChosen(static_cast<int>(*channel));
    ClosePop(false);
}

}  // namespace game
