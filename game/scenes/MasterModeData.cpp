// The game masters' tools on a scene's canvas: the "GM" button and its panel with the ban,
// campaign and (in a battle) item parts. Made only for a game-master account.
#include "game/assets/UiSprites.h"
#include "game/scenes/MasterModeData.h"
#include "game/scenes/PopupTemplateKit.h"
#include "game/ui/SceneUi.h"
#include "game/web/MasterMode.h"

namespace game {

namespace {

using PopupTemplateKit::OnClick;

constexpr Color kPanel{0.10f, 0.12f, 0.18f, 0.92f};
constexpr Color kLabel{0.88f, 0.90f, 0.96f, 1};

// Every panel starts at the centre of its parent, so panels under one parent lie on top of each
// other. A caller that wants another place moves the panel afterwards, as BuildMasterMode does
// with the menu.
Image* Panel(const char* name, Transform* parent, Vector2 size)
{
    return SceneUi::CreateImage(name, parent, {0.5f, 0.5f}, {0, 0}, size, kPanel, UiSprites::RoundedFrame(20, 3));
}

void Title(Transform* panel, const char* text)
{
    SceneUi::CreateText("Title", panel, {0.5f, 1}, {0, -12}, {500, 44}, text, 28, {1, 0.85f, 0.35f, 1});
}

// A label and its field in one row of a panel.
InputField* Field(Transform* panel, float y, const char* label, const char* name, const char* placeholder, int limit)
{
    // Anchored to the top left corner, so y is negative and counts down from the panel's top edge.
    // On a panel 660 wide the label takes 20 to 170 and the field 170 to 640, which leaves the
    // same margin of 20 on both sides.
    SceneUi::CreateText(std::string(name) + "Label", panel, {0, 1}, {20, y}, {150, 52}, label, 22, kLabel,
                        TextAnchor::MiddleLeft);
    return SceneUi::CreateInputField(name, panel, {0, 1}, {170, y}, {470, 52}, placeholder, limit, 22);
}

Button* SmallButton(Transform* parent, const char* name, Vector2 anchor, Vector2 pos, const char* label, Color color,
                    Vector2 size = {190, 56})
{
    Button* b = SceneUi::CreateButton(name, parent, anchor, pos, size, label, color);
    // The font size is set on the finished button through its child text, and a button without one
    // is left as it is.
    if (auto* t = b->GetGameObject()->GetComponentInChildren<engine::Text>()) t->fontSize = 22;
    return b;
}

MasterModeBan* BanPanel(Transform* parent)
{
    Image* panel = Panel("MasterModeBan", parent, {660, 300});
    Transform* t = panel->GetTransform();
    Title(t, "BAN");
    auto* ban = panel->GetGameObject()->AddComponentWith<MasterModeBan>([&](MasterModeBan& b) {
        b._inputTargetID = Field(t, -70, "対象ID", "InputTargetID", "ログインID", 16);
        // "yyyy-MM-dd HH:mm:ss" is exactly 19 characters long, hence the limit. The format itself
        // is not checked while typing.
        b._inputTargetTime = Field(t, -132, "期限", "InputTargetTime", "yyyy-MM-dd HH:mm:ss", 19);
    });
    // The buttons hang from the bottom edge. With centres 220 apart and a width of 190 they leave
    // a gap of 30.
    OnClick(SmallButton(t, "ButtonSend", {0.5f, 0}, {-110, 20}, "送信", SceneUi::kRed), ban, &MasterModeBan::OnPushSend);
    OnClick(SmallButton(t, "ButtonClose", {0.5f, 0}, {110, 20}, "閉じる", SceneUi::kBlue), ban, &MasterModeBan::OnPushClose);
    return ban;
}

MasterModeCampaign* CampaignPanel(Transform* parent)
{
    Image* panel = Panel("MasterModeCampaign", parent, {660, 560});
    Transform* t = panel->GetTransform();
    Title(t, "キャンペーン");
    auto* c = panel->GetGameObject()->AddComponentWith<MasterModeCampaign>([&](MasterModeCampaign& m) {
        m._inputCampaignID = Field(t, -64, "ID", "InputCampaignID", "1", 10);
        m._inputCampaignTitle = Field(t, -122, "タイトル", "InputCampaignTitle", "", 64);
        m._inputCampaignStart = Field(t, -180, "開始", "InputCampaignStart", "yyyy-MM-dd HH:mm:ss", 19);
        m._inputCampaignEnd = Field(t, -238, "終了", "InputCampaignEnd", "yyyy-MM-dd HH:mm:ss", 19);
        m._inputCampaignURL = Field(t, -296, "URL", "InputCampaignURL", "https://", 256);
        // Holds the result of the JSON button, not something the game master has to fill in.
        m._inputCampaignJson = Field(t, -372, "JSON", "InputCampaignJson", "", 0);
    });
    // The record is longer than a line: the output wraps in a taller field.
    if (InputField* out = c->_inputCampaignJson.Get()) {
        // The field grows downwards from its top at 372 and ends at 484. The buttons reach from 20
        // to 76 above the bottom of the 560 high panel, which is also 484 from the top, so there
        // is no room to make it taller without enlarging the panel.
        out->GetComponent<RectTransform>()->SetSizeDelta({470, 112});
        if (engine::Text* text = out->textComponent.Get()) {
            text->horizontalOverflow = HorizontalWrapMode::Wrap;
            text->fontSize = 16;
            text->GetRectTransform()->SetSizeDelta({440, 104});
        }
    }
    OnClick(SmallButton(t, "ButtonToJson", {0.5f, 0}, {-110, 20}, "JSON作成", SceneUi::kGreen), c,
            &MasterModeCampaign::OnPushToJson);
    OnClick(SmallButton(t, "ButtonClose", {0.5f, 0}, {110, 20}, "閉じる", SceneUi::kBlue), c, &MasterModeCampaign::OnPushClose);
    return c;
}

// This panel has no input fields, so its component needs nothing filled in; the buttons just call
// its methods.
MasterModeInGame* InGamePanel(Transform* parent)
{
    Image* panel = Panel("MasterModeInGame", parent, {660, 380});
    Transform* t = panel->GetTransform();
    Title(t, "アイテム出現");
    auto* g = panel->GetGameObject()->AddComponent<MasterModeInGame>();
    using G = MasterModeInGame;
    // The order of the entries is the order on the panel, left to right and then down.
    const std::pair<const char*, void (G::*)()> buttons[] = {
        {"全アイテム", &G::OnPushSpawnAllItem},          {"ボム", &G::OnPushSpawnExItemBomb},
        {"レーザー", &G::OnPushSpawnExItemLaser},        {"マイン", &G::OnPushSpawnExItemMine},
        {"ロケット", &G::OnPushSpawnExItemRocket},       {"ツインロケット", &G::OnPushSpawnExItemTwinRocket},
        {"トリプルロケット", &G::OnPushSpawnExItemTripleRocket},
    };
    int i = 0;
    for (auto [label, method] : buttons) {
        // Three columns 200 apart and rows 70 apart. Entry 4 gives column 1 and row 1, so x is 0
        // and y is -166; the seventh, with i at 6, starts the third row at -200 and -236. Nine
        // entries fit: a fourth row would start at -306 and run into the close button, whose top
        // is 304 below the panel's top.
        const Vector2 pos{-200.0f + 200.0f * static_cast<float>(i % 3), -96.0f - 70.0f * static_cast<float>(i / 3)};
        OnClick(SmallButton(t, "ButtonSpawn", {0.5f, 1}, pos, label, SceneUi::kOrange), g, method);
        ++i;
    }
    OnClick(SmallButton(t, "ButtonClose", {0.5f, 0}, {0, 20}, "閉じる", SceneUi::kBlue), g, &G::OnPushClose);
    return g;
}

}  // namespace

// Returns null for an ordinary account, so callers must expect that. Otherwise the tools are built
// complete but closed, with only the "GM" button to be seen.
MasterMode* BuildMasterMode(Transform* canvas, Vector2 buttonAnchor, Vector2 buttonPos, bool inBattle)
{
    // Comes before anything is created, so other accounts get no hidden objects on their canvas.
    if (!MasterMode::CurrentUserIsGM()) return nullptr;
    GameObject* root = GameObject::Create("MasterMode", canvas);
    // Stretched over the canvas so that buttonAnchor refers to the canvas edges.
    root->AddComponent<RectTransform>()->Stretch();
    // A child of the root and not of the part below, which is hidden as a whole; the button has to
    // stay visible to open it.
    Button* toggle = SmallButton(root->GetTransform(), "ButtonMasterMode", buttonAnchor, buttonPos, "GM", {0.55f, 0.2f, 0.7f, 1},
                                 {96, 56});
    RectTransform* ui = SceneUi::CreateStretched("MasterModeUI", root->GetTransform());
    Image* menu = Panel("Menu", ui->GetTransform(), {660, 120});
    menu->GetRectTransform()->SetAnchoredPosition({0, 250});
    Transform* m = menu->GetTransform();
    Button* ban = SmallButton(m, "ButtonBan", {0.5f, 0.5f}, {-210, 0}, "BAN", SceneUi::kRed);
    Button* campaign = SmallButton(m, "ButtonCampaign", {0.5f, 0.5f}, {0, 0}, "キャンペーン", SceneUi::kGreen);
    Button* ingame = SmallButton(m, "ButtonIngame", {0.5f, 0.5f}, {210, 0}, "アイテム", SceneUi::kOrange);
    // Outside a battle only the button is hidden. Its panel is still built, so MasterMode has its
    // fields set in both cases.
    if (!inBattle) ingame->GetGameObject()->SetActive(false);
    MasterModeBan* banPanel = BanPanel(ui->GetTransform());
    MasterModeCampaign* campaignPanel = CampaignPanel(ui->GetTransform());
    MasterModeInGame* ingamePanel = InGamePanel(ui->GetTransform());
    auto* mode = root->AddComponentWith<MasterMode>([&](MasterMode& mm) {
        mm._uiParent = ui->GetGameObject();
        // The same input field that the ban panel uses, so a target written here shows up in that
        // panel.
        mm._banTarget = banPanel->_inputTargetID;
        mm._banParent = banPanel->GetGameObject();
        mm._campaignParent = campaignPanel->GetGameObject();
        mm._ingameParent = ingamePanel->GetGameObject();
        mm._masterButton = toggle->GetGameObject();
    });
    OnClick(toggle, mode, &MasterMode::OnPushMasterButton);
    OnClick(ban, mode, &MasterMode::OnPushBan);
    OnClick(campaign, mode, &MasterMode::OnPushCampaign);
    OnClick(ingame, mode, &MasterMode::OnPushIngame);
    // Closes everything once the wiring is done. A panel shows only when both it and the
    // surrounding part are active; the menu is left active in itself and appears as soon as that
    // part is switched on.
    for (GameObject* go : {banPanel->GetGameObject(), campaignPanel->GetGameObject(), ingamePanel->GetGameObject(),
                           ui->GetGameObject()})
        go->SetActive(false);
    return mode;
}

}  // namespace game
