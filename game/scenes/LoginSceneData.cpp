// The login screen: the title over the sky, the ID and password form with its login button,
// and the version in the corner.
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "game/assets/UiSprites.h"
#include "game/scenes/LobbyPopupTemplates.h"
#include "game/scenes/LoginSceneData.h"
#include "game/scenes/SceneBackdrop.h"
#include "game/scenes/ShareAdsData.h"
#include "game/ui/PopupChangeNickName.h"
#include "game/ui/PopupManager.h"
#include "game/ui/RankingPopup.h"
#include "game/ui/SceneUi.h"
#include "game/web/LoginScene.h"

namespace game {

namespace {

// IDs and passwords are printable ASCII without blanks; IDs also leave out ':'.
void LoginCharacters(InputField* field, bool isID)
{
    // The first two tests leave the range '!' to '~', which drops blanks, control characters, DEL
    // and everything beyond ASCII. Typing "a:b" gives "ab" in the ID field but stays "a:b" in the
    // password field. Length is not looked at here.
    field->AddValidator([isID](const std::string&, int, char16_t c) -> char16_t {
        if (c <= u' ' || c > u'~' || (isID && c == u':')) return 0;
        return c;
    });
}

}  // namespace

void RegisterLoginScene()
{
    Scenes::Register("login", [] {
        GameObject::Create("Main Camera")->AddComponent<Camera>()->backgroundColor = {0.56f, 0.78f, 0.96f, 1};
        Canvas* canvas = SceneUi::CreateCanvas("Canvas");
        Transform* root = canvas->GetTransform();
        BuildBackdrop(root, true);

        engine::Text* title = SceneUi::CreateText("Title", root, {0.5f, 1}, {0, -48}, {1000, 100}, "ポムタロウオンライン", 76,
                                                  Color::White());
        auto* outline = title->GetGameObject()->AddComponent<Outline>();
        outline->effectColor = {0.20f, 0.32f, 0.55f, 0.9f};
        outline->effectDistance = {3, -3};
        SceneUi::CreateText("Subtitle", root, {0.5f, 1}, {0, -146}, {800, 40}, "ねこ戦車 16人対戦アクション", 28,
                            {0.16f, 0.28f, 0.50f, 1});

        Image* panel = SceneUi::CreateImage("LoginPanel", root, {0.5f, 0.5f}, {0, -28}, {640, 340}, SceneUi::kPaper,
                                            UiSprites::RoundedFrame(28, 6));
        Transform* form = panel->GetTransform();
        SceneUi::CreateLabel("IDLabel", form, {0.5f, 0.5f}, {-200, 104}, {110, 64}, "ID", 32);
        InputField* id = SceneUi::CreateInputField("InputID", form, {0.5f, 0.5f}, {70, 104}, {400, 64}, "ログインID", 32);
        SceneUi::CreateLabel("PWLabel", form, {0.5f, 0.5f}, {-200, 24}, {110, 64}, "PW", 32);
        InputField* pw = SceneUi::CreateInputField("InputPW", form, {0.5f, 0.5f}, {70, 24}, {400, 64}, "パスワード", 32);
        pw->password = true;
        LoginCharacters(id, true);
        LoginCharacters(pw, false);
        SceneUi::CreateText("Hint", form, {0.5f, 0.5f}, {0, -40}, {600, 50},
                            "IDとパスワードは半角英数字と記号で3〜16文字です。\nはじめての方は、入力したIDで新しく登録されます。", 19,
                            SceneUi::kMutedInk);
        Button* login = SceneUi::CreateButton("ButtonLogin", form, {0.5f, 0.5f}, {0, -104}, {320, 76}, "ログイン",
                                              SceneUi::kOrange);

        // At the top right, clear of the cats along the bottom.
        engine::Text* version = SceneUi::CreateText("Version", root, {1, 1}, {-20, -12}, {300, 32}, "", 22,
                                                    SceneUi::kMutedInk, TextAnchor::UpperRight);
        Button* share = SceneUi::CreateButton("ButtonShare", root, {0, 1}, {16, -16}, {150, 60}, "シェア", SceneUi::kBlue);
        CreatePopupLayer();
        AddPostManager();
        ObjectTemplates::Instantiate("Networking");

        auto* scene = GameObject::Create("LoginScene")->AddComponentWith<LoginScene>([&](LoginScene& s) {
            s._idInputField = id;
            s._pwInputField = pw;
            s._textVersion = version;
            s._keepRanking = [](const std::string& json, bool byRate) {
                RankingPopup::SetRankingDataFromJsonString(json, byRate ? RankingPopup::eRankingType::Rate
                                                                        : RankingPopup::eRankingType::Win);
            };
            s._askNickName = [] {
                PopupChangeNickName* nick = PopupManager::OpenPopupChangeNickName();
                if (nick) nick->SetShowNameChangeFlag(false);
                return PopupManager::WhenClosed(nick);
            };
        });
        Ref<LoginScene> self(scene);
        auto pushLogin = [self] {
            if (LoginScene* s = self.Get()) s->ButtonLogin();
        };
        login->onClick.AddListener(pushLogin);
        SceneUi::OnClick(share, scene, &LoginScene::ButtonShare);
        pw->onSubmit = [pushLogin](const std::string&) { pushLogin(); };  // Enter in the password logs in
        id->onSubmit = [next = Ref<InputField>(pw)](const std::string&) {      // Enter in the ID goes on to it
            if (InputField* f = next.Get()) f->ActivateInputField();
        };
    });
}

}  // namespace game
