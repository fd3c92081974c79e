#include "game/ui/PopupCampaign.h"

#include "engine/core/Application.h"
#include "game/save/SaveDataManager.h"
#include "game/ui/PopupManager.h"
#include "game/web/NetworkManager.h"

namespace game {

namespace {
void Message(const std::string& text) { PopupManager::OpenPopup(text, Popup::PopButtonType::OK, 0); }
}  // namespace

void PopupCampaign::Setup(const std::string& title, int campaignID, const std::string& playerID, const std::string& url)
{
    if (engine::Text* t = _textTitle.Get()) t->text = title;
    _campaignID = campaignID;
    _playerLoginID = playerID;
    _url = url;
}

void PopupCampaign::ButtonPushShowCampaign() { Application::OpenURL(_url); }

void PopupCampaign::ButtonPushShowPrivacy()
{
    Message("本アプリにおけるキャンペーンは\n本ゲーム開発元である\nTobiuoが独自に行うものであり、\n米Apple社・米Google社とは\n"
            "一切関係がありません。\n\nまた、送信されたTwitterIDは\n抽選のみに利用し、\nキャンペーン後は集めた\n情報を全て破棄致します。");
}

void PopupCampaign::ButtonPushYES()
{
    if (_currentMode != PopMode::Main) return;
    if (!_inputTwitterID || _inputTwitterID->Text().empty()) {
        Message("入力を確認して下さい。");
        return;
    }
    Popup::ButtonPushYES();
    if (PopupManager* manager = PopupManager::Instance())
        manager->StartCoroutine(SendCampaign(_playerLoginID, _inputTwitterID->Text(), _campaignID, _onEntered));
}

Task PopupCampaign::SendCampaign(std::string playerLoginID, std::string twitterID, int32_t campaignID,
                                 std::function<void()> onEntered)
{
    if (!NetworkManager::Instance()) co_return;
    NetworkManager::SendCampaign(playerLoginID, twitterID);
    while (NetworkManager::IsBusy()) co_await NextFrame();
    if (NetworkManager::LastError() != NetworkManager::ErrorType::None) {
        Message("キャンペーン応募失敗");
        co_return;
    }
    Message("キャンペーンに応募しました！\nID:" + twitterID);
    if (SaveDataGlobal* save = SaveDataManager::GetCurrentSaveData()) {
        save->SetEndCampaign(campaignID);
        SaveDataManager::ExecSave();
    }
    if (onEntered) onEntered();
}

}  // namespace game
