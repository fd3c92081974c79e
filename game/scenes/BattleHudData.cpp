// The battle screen's interface: the controls, the room caption with the exit button, the life
// gauge, the kill ranking, the feed, the notification banner and the game-over panel.
#include "engine/anim/Animation.h"
#include "game/assets/ItemIcons.h"
#include "game/assets/UiSprites.h"
#include "game/battle/GameOver.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/InGameScene.h"
#include "game/battle/ItemManager.h"
#include "game/battle/Player.h"
#include "game/ui/SceneUi.h"
#include "game/ui/TextGradation.h"
#include "game/hud/Gauge.h"
#include "game/hud/InGameUI.h"
#include "game/hud/IngameBottomInfo.h"
#include "game/hud/IngameItemCount.h"
#include "game/hud/IngameNotification.h"
#include "game/hud/IngameRanking.h"
#include "game/scenes/BattleControlsData.h"
#include "game/scenes/BattleHudData.h"

namespace game {

namespace {

const Color kPanel{0.06f, 0.08f, 0.14f, 0.55f};
const Color kInk{0.22f, 0.18f, 0.16f, 1};

// Adds an outline to an existing text and returns that same text, so it can wrap a creation call
// or an assignment.
engine::Text* Outlined(engine::Text* t, float alpha = 0.75f, float width = 1.5f)
{
    auto* o = t->GetGameObject()->AddComponent<Outline>();
    o->effectColor = {0, 0, 0, alpha};
    o->effectDistance = {width, -width};
    return t;
}

// Panels are decoration by default and let touches through to what lies beneath; a caller that
// wants presses must turn raycasts back on, as the room caption does.
Image* Panel(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color color = kPanel)
{
    Image* img = SceneUi::CreateImage(name, parent, anchor, pos, size, color, UiSprites::RoundedRect(14));
    img->raycastTarget = false;
    return img;
}

// The listeners here hold a raw pointer to the interface component; the widgets are built under
// that component's own object.
void RoomCaption(Transform* root, InGameUI* ui)
{
    Image* panel = Panel("RoomCaption", root, {0, 1}, {20, -16}, {300, 72});
    // Panel() switched this off, and without it the button added next would have no graphic to be
    // hit.
    panel->raycastTarget = true;
    panel->GetGameObject()->AddComponent<Button>()->onClick.AddListener([ui] { ui->OnPushShowRoomInfo(); });
    engine::Text* caption = SceneUi::CreateText("Text", panel->GetTransform(), {0, 0.5f}, {16, 0}, {280, 64}, "", 22,
                                                Color::White(), TextAnchor::MiddleLeft);
    // Pivot and alignment are both at the left middle, so a long caption runs out to the right
    // from a fixed start.
    caption->GetRectTransform()->SetPivot({0, 0.5f});
    caption->horizontalOverflow = HorizontalWrapMode::Overflow;
    ui->_roomChannelName = Outlined(caption, 0.5f);
    Button* exit = SceneUi::CreateButton("ExitButton", root, {0, 1}, {20, -98}, {140, 48}, "退出", {0.86f, 0.34f, 0.3f, 0.92f});
    exit->onClick.AddListener([ui] { ui->OnPushExitGame(); });
    // The label is made inside CreateButton, so it is reached through the children. This relies on
    // the button having a text child, as the result is used without a check.
    exit->GetGameObject()->GetComponentInChildren<engine::Text>()->fontSize = 24;
    Button* members = SceneUi::CreateButton("UserListButton", root, {0, 1}, {170, -98}, {150, 48}, "メンバー", {0.28f, 0.55f, 0.85f, 0.92f});
    members->onClick.AddListener([ui] { ui->OnPushShowUserList(); });
    members->GetGameObject()->GetComponentInChildren<engine::Text>()->fontSize = 24;
}

void LifeGauge(Transform* root, InGameUI* ui)
{
    // Sized by the local tank at each spawn (a background of max life x 0.4 + 16).
    Image* base = Panel("PlayerHPGauge", root, {0.5f, 1}, {0, -22}, {416, 32}, {0.04f, 0.05f, 0.08f, 0.7f});
    // The bar starts 8 in from the left. For a max life of 1000 the background is 1000 x 0.4 + 16
    // = 416 wide, which leaves 8 at the right of a 400 bar as well.
    Image* bar = SceneUi::CreateImage("Bar", base->GetTransform(), {0, 0.5f}, {8, 0}, {400, 20}, {0.36f, 0.86f, 0.42f, 1},
                                      UiSprites::RoundedRect(8));
    // Fixed at its left end, so that a narrower bar shrinks towards the left.
    bar->GetRectTransform()->SetPivot({0, 0.5f});
    bar->raycastTarget = false;
    // Anchored to the gauge's left edge with its own pivot on the right, so the label hangs
    // outside the gauge with a gap of 8.
    engine::Text* label = Outlined(SceneUi::CreateText("Label", base->GetTransform(), {0, 0.5f}, {-8, 0}, {60, 32}, "HP", 24,
                                                       {1, 0.95f, 0.6f, 1}, TextAnchor::MiddleRight));
    label->GetRectTransform()->SetPivot({1, 0.5f});
    engine::Text* value = Outlined(SceneUi::CreateText("Value", base->GetTransform(), {0.5f, 0.5f}, {0, 0}, {300, 32}, "", 20,
                                                       Color::White()));
    // The gauge gets the background, the bar and the number together, and the interface keeps the
    // component rather than the separate images.
    ui->_playerHPGauge = base->GetGameObject()->AddComponentWith<Gauge>([&](Gauge& g) {
        g._gaugeBase = base->GetRectTransform();
        g._gauge = bar->GetRectTransform();
        g._text = value;
    });
}

void Ranking(Transform* root)
{
    Image* panel = Panel("IngameRanking", root, {1, 1}, {-20, -16}, {400, 164});
    engine::Text* text = SceneUi::CreateText("Text", panel->GetTransform(), {0, 1}, {14, -10}, {380, 150}, "", 20,
                                             Color::White(), TextAnchor::UpperLeft);
    text->GetRectTransform()->SetPivot({0, 1});
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    text->lineSpacing = 0.95f;
    panel->GetGameObject()->AddComponentWith<IngameRanking>([&](IngameRanking& r) {
        r._text = Outlined(text, 0.6f);
        auto standing = [](Player* p) { return IngameRanking::Standing{p, p->GetKillCount(), p->GetPlayerNameAndLoginID()}; };
        r._readPlayers = [standing] {
            std::vector<IngameRanking::Standing> out;
            for (Player* p : InGameObjectManager::GetPlayerList()) out.push_back(standing(p));
            return out;
        };
        r._readMyPlayer = [standing]() -> std::optional<IngameRanking::Standing> {
            Player* me = InGameObjectManager::GetMyPlayer();
            if (!me) return std::nullopt;
            return standing(me);
        };
    });
}

// Under the exit and chat buttons: eight counters in two rows, and the special weapon held.
void ItemCounters(Transform* root)
{
    Image* panel = Panel("IngameItemCount", root, {0, 1}, {20, -216}, {388, 98});
    auto* counts = panel->GetGameObject()->AddComponent<IngameItemCount>();
    counts->_readMyTank = []() -> std::optional<IngameItemCount::Holding> {
        const Player* me = InGameObjectManager::GetMyPlayer();
        if (!me) return std::nullopt;
        IngameItemCount::Holding held;
        for (size_t i = 0; i < held.counts.size(); ++i) held.counts[i] = me->GetItemCount(static_cast<ItemType>(i));
        held.exItem = me->GetCurrentExItem();
        return held;
    };
    Ref<engine::Text>* texts[] = {&counts->_textLifeUp,        &counts->_textLifeChargeUp,  &counts->_textMoveSpeedUp,
                                  &counts->_textAttackPowerUp, &counts->_textAttackCountUp, &counts->_textAttackChargeUp,
                                  &counts->_textTurboTimeUp,   &counts->_textTurboChargeUp};
    for (int i = 0; i < 8; ++i) {
        const Vector2 cell{10.0f + (i % 4) * 74.0f, -8.0f - (i / 4) * 44.0f};
        Image* icon = SceneUi::CreateImage("Icon", panel->GetTransform(), {0, 1}, cell, {38, 38}, Color::White(),
                                           ItemIcons::Icon(i));
        icon->raycastTarget = false;
        engine::Text* t = SceneUi::CreateText("Count", panel->GetTransform(), {0, 1}, cell + Vector2{38, -2}, {40, 36}, "x0", 20,
                                              Color::White(), TextAnchor::MiddleLeft);
        *texts[i] = Outlined(t, 0.7f, 1.2f);
    }
    Image* frame = SceneUi::CreateImage("ExItemFrame", panel->GetTransform(), {1, 0.5f}, {-8, 0}, {80, 80},
                                        {1, 0.85f, 0.35f, 0.3f}, UiSprites::RoundedFrame(14, 3));
    frame->GetRectTransform()->SetPivot({1, 0.5f});
    frame->raycastTarget = false;
    Image* ex = SceneUi::CreateImage("ExItem", frame->GetTransform(), {0.5f, 0.5f}, {0, 0}, {64, 64}, Color::White());
    ex->raycastTarget = false;
    counts->_imageExItem = ex;
    for (int i = 0; i < static_cast<int>(IngameItemCount::eExItem::Max); ++i)
        counts->_exItemSprites.push_back(ItemIcons::Icon(static_cast<int>(ItemManager::eItemType::ExAttackRocket) + i));
    ex->GetGameObject()->SetActive(false);
}

void Feed(Transform* root)
{
    // Above the sub stick, between the main stick and the buttons; touches pass through.
    Image* panel = Panel("IngameBottomInfo", root, {0.5f, 0}, {-70, 136}, {580, 130}, Color::Clear());
    // The pivot is on the bottom edge, so the feed keeps its distance of 136 from the bottom
    // whatever its height.
    panel->GetRectTransform()->SetPivot({0.5f, 0});
    engine::Text* text = SceneUi::CreateText("Text", panel->GetTransform(), {0, 0}, {6, 4}, {570, 124}, "", 21,
                                             Color::White(), TextAnchor::LowerLeft);
    // Pivot and alignment are both at the lower left: the last line stays at the bottom and
    // earlier ones stack above it.
    text->GetRectTransform()->SetPivot({0, 0});
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    text->lineSpacing = 0.9f;
    panel->GetGameObject()->AddComponentWith<IngameBottomInfo>([&](IngameBottomInfo& f) { f._showText = Outlined(text, 0.9f, 1.2f); });
}

void Banner(Transform* root)
{
    Image* base = Panel("IngameNotification", root, {0.5f, 1}, {0, -118}, {200, 56}, {0.1f, 0.13f, 0.24f, 0.82f});
    // Centred so that the scale clips below open and close the banner about its middle instead of
    // an edge.
    base->GetRectTransform()->SetPivot({0.5f, 0.5f});
    // The text rect is much wider than the 200 of its background; the background's rect is handed
    // to the component as well, as _textBase.
    engine::Text* text = Outlined(SceneUi::CreateText("Text", base->GetTransform(), {0.5f, 0.5f}, {0, 0}, {900, 48}, "", 28,
                                                      {1, 0.97f, 0.85f, 1}));
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    auto* anim = base->GetGameObject()->AddComponent<Animation>();
    // The clips take their names from the notification class, so that both sides refer to them by
    // the same constants.
    AnimationClip open(IngameNotification::t_animOpen), close(IngameNotification::t_animClose);
    // Grows from 0.3 to a slight overshoot of 1.08 at 0.14 s, then settles at full size at 0.22 s.
    open.Scale("", {{0, {0.3f, 0.3f, 1}, KeyInterp::Smooth}, {0.14f, {1.08f, 1.08f, 1}, KeyInterp::Smooth}, {0.22f, {1, 1, 1}}});
    // Only the height collapses. The last key, (1, 0, 1), is the same scale the banner is given
    // below as its resting state, so a closed banner and a new one look alike.
    close.Scale("", {{0, {1, 1, 1}, KeyInterp::Smooth}, {0.2f, {1, 0, 1}}});
    anim->AddClip(std::move(open));
    anim->AddClip(std::move(close));
    // Closed until the first text.
    base->GetTransform()->SetLocalScale({1, 0, 1});
    base->GetGameObject()->AddComponentWith<IngameNotification>([&](IngameNotification& n) {
        n._animation = anim;
        n._showText = text;
        n._textBase = base->GetRectTransform();
    });
}

// Builds the panel complete with its clips and handlers and returns it inactive, so it stays out
// of sight until something activates it.
GameOver* GameOverPanel(Transform* root)
{
    GameObject* go = GameObject::Create("GameOver", root);
    go->AddComponent<RectTransform>()->Stretch();
    // Made before the panel so that it lies under it. It fills the screen and, unlike the
    // decorative images, is left as a raycast target, so touches do not reach the controls behind.
    // The zero size is replaced by the stretch.
    Image* dim = SceneUi::CreateImage("RayBlock", go->GetTransform(), {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 0, 0.4f});
    dim->GetRectTransform()->Stretch();
    RectTransform* body = SceneUi::CreateRect("Panel", go->GetTransform(), {0.5f, 0.5f}, {0, 10}, {640, 420});
    // The panel object has no graphic of its own; the group lets the clips fade it together with
    // everything inside.
    body->GetGameObject()->AddComponent<CanvasGroup>();
    Transform* b = body->GetTransform();
    Image* frame = SceneUi::CreateImage("Frame", b, {0.5f, 0.5f}, {0, 0}, {640, 420}, {1, 0.97f, 0.9f, 0.97f},
                                        UiSprites::RoundedFrame(24, 4));
    frame->GetRectTransform()->Stretch();
    Image* band = SceneUi::CreateImage("TitleBand", b, {0.5f, 1}, {0, -18}, {600, 74}, {0.84f, 0.3f, 0.26f, 1},
                                       UiSprites::RoundedRect(18));
    Outlined(SceneUi::CreateText("Title", band->GetTransform(), {0.5f, 0.5f}, {0, 0}, {600, 70}, "GAME OVER", 46,
                                 {1, 0.96f, 0.86f, 1}),
             0.6f);

    // The killer: face on the left, name and caption on the right.
    Image* faceFrame = SceneUi::CreateImage("CharacterParent", b, {0, 0.5f}, {44, 22}, {150, 150}, {0.92f, 0.86f, 0.76f, 1},
                                            UiSprites::RoundedFrame(20, 3));
    faceFrame->GetRectTransform()->SetPivot({0, 0.5f});
    // The frame doubles as a button, so the killer's face can be pressed; its handler is attached
    // at the end, once the GameOver component exists.
    Button* killerButton = faceFrame->GetGameObject()->AddComponent<Button>();
    engine::Text* name = SceneUi::CreateText("PlayerName", b, {0, 0.5f}, {216, 58}, {400, 44}, "", 32, Color::White(),
                                             TextAnchor::MiddleLeft);
    name->GetRectTransform()->SetPivot({0, 0.5f});
    name->horizontalOverflow = HorizontalWrapMode::Overflow;
    TextGradation* nameColours = TextGradation::Attach(name, {2, -2});
    // Shown beside the killer's name. The caption for destroying oneself, made next, lies across
    // the same part of the panel, so the two are meant as alternatives; GameOver receives each as
    // a separate object to switch.
    engine::Text* defeated = SceneUi::CreateText("TaosareMashita", b, {0, 0.5f}, {216, 8}, {400, 44}, "に倒されました…", 30,
                                                 {0.7f, 0.2f, 0.16f, 1}, TextAnchor::MiddleLeft);
    defeated->GetRectTransform()->SetPivot({0, 0.5f});
    engine::Text* self = SceneUi::CreateText("JimetuShimasita", b, {0.5f, 0.5f}, {0, 30}, {600, 60}, "自滅してしまった…", 38,
                                             {0.7f, 0.2f, 0.16f, 1});
    engine::Text* result = SceneUi::CreateText("Result", b, {0.5f, 0.5f}, {0, -78}, {600, 44}, "", 30, kInk);
    Button* cont = SceneUi::CreateButton("ContinueButton", b, {0.5f, 0}, {-110, 26}, {300, 66}, "コンティニュー",
                                         {0.3f, 0.72f, 0.36f, 1});
    Button* share = SceneUi::CreateButton("ButtonGameShare", b, {0.5f, 0}, {170, 26}, {200, 66}, "シェア", SceneUi::kBlue);
    // The scene is looked up when the button is pressed, not captured now, so the panel can be
    // built without one; with no scene the press does nothing.
    cont->onClick.AddListener([] {
        if (InGameScene* scene = InGameScene::Instance()) scene->OnPushContinue();
    });

    // Sits on the parent of both animated objects. The tracks find "Panel" and "RayBlock" by name,
    // so renaming either object above must be matched in the clips.
    auto* anim = go->AddComponent<Animation>();
    AnimationClip show(GameOver::t_animShow), close(GameOver::t_animClose);
    // The panel pops from half size to 1.05 at 0.25 s and settles at 0.35 s, while its fade is
    // already complete at 0.2 s.
    show.Scale("Panel", {{0, {0.5f, 0.5f, 1}, KeyInterp::Smooth}, {0.25f, {1.05f, 1.05f, 1}, KeyInterp::Smooth}, {0.35f, {1, 1, 1}}});
    show.Colour("Panel", {{0, {1, 1, 1, 0}}, {0.2f, {1, 1, 1, 1}}});
    // Ends at an alpha of 0.4, the value the dimming image was created with; the closing clip
    // starts from the same value so that there is no jump.
    show.Colour("RayBlock", {{0, {0, 0, 0, 0}}, {0.3f, {0, 0, 0, 0.4f}}});
    close.Scale("Panel", {{0, {1, 1, 1}, KeyInterp::Smooth}, {0.2f, {0.8f, 0.8f, 1}}});
    close.Colour("Panel", {{0, {1, 1, 1, 1}}, {0.2f, {1, 1, 1, 0}}});
    close.Colour("RayBlock", {{0, {0, 0, 0, 0.4f}}, {0.2f, {0, 0, 0, 0}}});
    anim->AddClip(std::move(show));
    anim->AddClip(std::move(close));
    // Last: the panel makes the face under its frame when it is created.
    GameOver* panel = go->AddComponentWith<GameOver>([&](GameOver& g) {
        g._characterPefab = "FaceImage";
        g._characterParent = faceFrame->GetRectTransform();
        g._characterButton = killerButton;
        g._result = result;
        g._playerName = name;
        g._taosareMashita = defeated->GetGameObject();
        g._jimetuShimasita = self->GetGameObject();
        g._animation = anim;
        g._nameGradation = nameColours;
    });
    // These two handlers are methods of the panel, so they can only be attached after it has been
    // created.
    SceneUi::OnClick(killerButton, panel, &GameOver::OnPushCharacterImage);
    SceneUi::OnClick(share, panel, &GameOver::OnPushGameShare);
    // Switched off last, after the component has been created and wired.
    go->SetActive(false);
    return panel;
}

}  // namespace

BattleHud BuildBattleHud()
{
    BattleHud hud;
    Canvas* canvas = SceneUi::CreateCanvas("BattleCanvas");
    Transform* root = canvas->GetTransform();
    hud.input = BuildBattleControls(root);
    auto* ui = GameObject::Create("InGameUI", root)->AddComponent<InGameUI>();
    ui->_leaveRoom = [] { InGameScene::LeaveRoomToLobby(); };
    ui->GetGameObject()->AddComponent<RectTransform>()->Stretch();
    Transform* top = ui->GetTransform();
    RoomCaption(top, ui);
    LifeGauge(top, ui);
    Ranking(top);
    ItemCounters(top);
    Feed(top);
    Banner(top);
    hud.gameOver = GameOverPanel(root);
    return hud;
}

}  // namespace game
