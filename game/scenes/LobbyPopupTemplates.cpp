// The popups of the login and lobby scenes: nickname, room creation, room password, channel,
// options, sound, player report and campaign. Each is the common dialog body with its own
// title, fields and buttons.
#include "game/scenes/LobbyPopupTemplates.h"

#include "engine/core/Registry.h"
#include "game/online/RoomScene.h"
#include "game/scenes/PopupTemplateKit.h"
#include "game/ui/PopupCampaign.h"
#include "game/ui/PopupChangeChannel.h"
#include "game/ui/PopupChangeNickName.h"
#include "game/ui/PopupCreateRoom.h"
#include "game/ui/PopupGameOption.h"
#include "game/ui/PopupJoinPassword.h"
#include "game/ui/PopupManager.h"
#include "game/ui/PopupOption.h"
#include "game/ui/PopupRoomPlayers.h"
#include "game/ui/PopupSendUserReport.h"

namespace game {

namespace {

using namespace PopupTemplateKit;
using SceneUi::kInk;

// A labelled row: the label right-aligned at the left, the field to its right.
InputField* Row(Transform* body, float y, const char* label, const char* field, const char* placeholder, int limit)
{
    // The label's object takes its name from the field, so "InputRate" comes with
    // "InputRateLabel". Both hang on the centre of the body at the same y, which keeps the two
    // halves of a row level.
    SceneUi::CreateLabel(std::string(field) + "Label", body, {0.5f, 0.5f}, {-190, y}, {200, 64}, label);
    return SceneUi::CreateInputField(field, body, {0.5f, 0.5f}, {110, y}, {380, 64}, placeholder, limit);
}

// Works on one typed character at a time: the validator returns the character to keep it or 0 to
// drop it. A minus sign passes only at index 0, so "-5" can be typed and "5-" loses its sign. The
// field may still be empty or hold a lone "-", which code that reads it as a number has to expect.
void DigitsOnly(InputField* field)
{
    field->AddValidator([](const std::string&, int index, char16_t c) -> char16_t {
        return (c >= u'0' && c <= u'9') || (c == u'-' && index == 0) ? c : 0;
    });
}

}  // namespace

void RegisterLobbyPopupTemplates()
{
    Register<PopupChangeNickName>("PopupChangeNickName", [](PopupChangeNickName* p) {
        Transform* body = Dialog(p, {640, 400}, "ニックネーム変更", "変更", "キャンセル");
        Hint(body, {0, 70}, 560, "新しいニックネームを入力して下さい。(16文字まで)");
        p->_inputField = SceneUi::CreateInputField("InputNickName", body, {0.5f, 0.5f}, {0, 0}, {480, 64}, "ニックネーム", 16);
        p->_onNickNameChanged = [](const std::string& name) {
            if (RoomScene* lobby = RoomScene::Instance()) lobby->SetPlayerNickName(name);
        };
    });
    Register<PopupCreateRoom>("PopupCreateRoom", [](PopupCreateRoom* p) {
        Transform* body = Dialog(p, {760, 540}, "ルーム作成", "作成", "キャンセル");
        p->_roomNameInputField = Row(body, 120, "ルーム名", "InputRoomName", "ルームの名前", 16);
        p->_passwordInputField = Row(body, 36, "パスワード", "InputPassword", "なし", 16);
        p->_rateInputField = Row(body, -48, "レート制限", "InputRate", "なし", 5);
        DigitsOnly(p->_rateInputField.Get());
        Hint(body, {0, -104}, 680, "レート制限を入れると、その値以下のプレイヤーだけが入室できます。", 20);
    });
    Register<PopupJoinPassword>("PopupJoinPassword", [](PopupJoinPassword* p) {
        Transform* body = Dialog(p, {640, 380}, "パスワード", "入室", "キャンセル");
        Hint(body, {0, 64}, 560, "このルームにはパスワードがかかっています。");
        p->_inputField = SceneUi::CreateInputField("InputPassword", body, {0.5f, 0.5f}, {0, -4}, {440, 64}, "パスワード", 16);
        p->_inputField->password = true;
    });
    Register<PopupChangeChannel>("PopupChangeChannel", [](PopupChangeChannel* p) {
        Transform* body = Dialog(p, {640, 380}, "チャンネル変更", "変更", "キャンセル");
        Hint(body, {0, 64}, 560, "チャンネル番号を入力して下さい。(1〜" + std::to_string(p->_maxChannel) + ")");
        p->_inputField = SceneUi::CreateInputField("InputChannel", body, {0.5f, 0.5f}, {0, -4}, {260, 64}, "1", 5);
        DigitsOnly(p->_inputField.Get());
        p->_onChannelChosen = [](int channel) { RoomScene::ChangeChannel(channel); };
    });
    Register<PopupOption>("PopupOption", [](PopupOption* p) {
        Transform* body = Dialog(p, {640, 600}, "オプション", "", "", "閉じる");
        SceneUi::OnClick(MenuButton(body, "ButtonNameChange", 160, "ニックネーム変更", SceneUi::kBlue), p, &PopupOption::OnPushNameChange);
        SceneUi::OnClick(MenuButton(body, "ButtonSound", 84, "サウンド設定", SceneUi::kBlue), p, &PopupOption::OnPushSound);
        SceneUi::OnClick(MenuButton(body, "ButtonTwitter", 8, "作者のTwitter", SceneUi::kGreen), p, &PopupOption::OnPushOpenTwitter);
        SceneUi::OnClick(MenuButton(body, "ButtonAppStore", -68, "アプリのページ", SceneUi::kGreen), p, &PopupOption::OnPushOpenAppStore);
        SceneUi::OnClick(MenuButton(body, "ButtonLogOut", -144, "ログアウト", SceneUi::kRed), p, &PopupOption::OnPushLogOut);
    });
    Register<PopupGameOption>("PopupGameOption", [](PopupGameOption* p) {
        Transform* body = Dialog(p, {640, 460}, "サウンド設定", "", "", "閉じる");
        auto toggle = [&](const char* name, float y, const char* label, void (PopupGameOption::*method)()) {
            Toggle* t = SceneUi::CreateToggle(name, body, {0.5f, 0.5f}, {40, y}, label);
            Ref<PopupGameOption> self(p);
            t->onValueChanged.AddListener([self, method](bool) {
                if (PopupGameOption* g = self.Get()) (g->*method)();
            });
            return t;
        };
        p->_toggleSE = toggle("ToggleSE", 100, "効果音", &PopupGameOption::ToggleChangePlaySE);
        p->_toggleBGM = toggle("ToggleBGM", 24, "BGM", &PopupGameOption::ToggleChangePlayBGM);
        p->_toggleShadow = toggle("ToggleShadow", -52, "影の表示", &PopupGameOption::ToggleChangeShadow);
    });
    Register<PopupSendUserReport>("PopupSendUserReport", [](PopupSendUserReport* p) {
        Transform* body = Dialog(p, {760, 460}, "通報", "送信", "キャンセル");
        p->_targetPlayer = SceneUi::CreateText("TargetPlayer", body, {0.5f, 0.5f}, {0, 92}, {680, 40}, "", 26, kInk);
        Hint(body, {0, 44}, 680, "通報の内容を入力して下さい。(200文字まで)");
        p->_inputContaint = SceneUi::CreateInputField("InputReport", body, {0.5f, 0.5f}, {0, -20}, {660, 64}, "内容",
                                                      PopupSendUserReport::t_maxReportChars, 26);
    });
    Register<PopupCampaign>("PopupCampaign", [](PopupCampaign* p) {
        p->_onEntered = [] { RoomScene::DisableCampaignButton(); };
        Transform* body = Dialog(p, {760, 540}, "キャンペーン", "応募", "閉じる");
        p->_textTitle = SceneUi::CreateText("CampaignTitle", body, {0.5f, 0.5f}, {0, 128}, {680, 44}, "", 30, SceneUi::kOrange);
        Hint(body, {0, 80}, 680, "TwitterIDを入力して応募して下さい。");
        p->_inputTwitterID = SceneUi::CreateInputField("InputTwitterID", body, {0.5f, 0.5f}, {0, 20}, {480, 64}, "@なし",
                                                       PopupCampaign::t_maxTwitterIDChars);
        SceneUi::OnClick(SceneUi::CreateButton("ButtonShowCampaign", body, {0.5f, 0.5f}, {-130, -64}, {240, 60}, "詳細を見る",
                                      SceneUi::kBlue),
                p, &PopupCampaign::ButtonPushShowCampaign);
        SceneUi::OnClick(SceneUi::CreateButton("ButtonShowPrivacy", body, {0.5f, 0.5f}, {130, -64}, {240, 60}, "プライバシー",
                                      SceneUi::kBlue),
                p, &PopupCampaign::ButtonPushShowPrivacy);
    });
    Register<PopupRoomPlayers>("PopupRoomPlayers", [](PopupRoomPlayers* p) {
        Transform* body = Dialog(p, {860, 640}, "ルームのメンバー", "", "", "閉じる");
        RectTransform* view = SceneUi::CreateRect("MemberScroll", body, {0.5f, 1}, {0, -96}, {800, 420});
        p->_contentParent = SceneUi::MakeScrollList(view, "MemberList", 6);
    });
}

// The manager lives on an object of its own, apart from the canvas, and is returned so that a
// scene can keep it.
PopupManager* CreatePopupLayer()
{
    SceneUi::CreateCanvas("PopupCanvas", 10);
    return GameObject::Create("PopupManager")->AddComponentWith<PopupManager>([](PopupManager& m) {
        // These are template names, not objects, so the compiler can't catch a misspelt one. Each
        // has to be registered by the time its popup is made. Field and template names don't
        // always match: the sound option opens "PopupGameOption".
        m._popupRoomCreatePrefab = "PopupCreateRoom";
        m._popupPlayerInfoPrefab = "PopupPlayerInfo";
        m._popupCharacterChangePrefab = "PopupCharacterChange";
        m._popupRanking = "RankingPopup";
        m._popupSelectRanking = "PopupSelectRanking";
        m._popupJoinPassword = "PopupJoinPassword";
        m._popupOption = "PopupOption";
        m._popupChangeNickName = "PopupChangeNickName";
        m._popupChannelChange = "PopupChangeChannel";
        m._popupSendUserReport = "PopupSendUserReport";
        m._popupSoundOption = "PopupGameOption";
        m._popupCampaign = "PopupCampaign";
        m._popupRoomPlayerList = "PopupRoomPlayers";
    });
}

}  // namespace game
