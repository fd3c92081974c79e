// The battle screen's controls: main stick (left), sub stick (bottom centre), the fire,
// jump, special and turbo buttons (right) with their gauges and the shot count.
#include "engine/core/Application.h"
#include "engine/ui/EventTrigger.h"
#include "game/assets/UiSprites.h"
#include "game/battle/MainGameInput.h"
#include "game/scenes/BattleControlsData.h"
#include "game/ui/SceneUi.h"

namespace game {

namespace {

// Puts the pivot in the middle, so the position a control was created with is where its centre
// lies, whichever corner it is anchored to. The same rect comes back so that the call can be
// chained.
RectTransform* Centred(RectTransform* rt)
{
    rt->SetPivot({0.5f, 0.5f});
    return rt;
}

// A round button that sends its press to the controls on pointer down (and up, for turbo).
GameObject* RoundButton(Transform* parent, const std::string& name, Vector2 pos, float size, Color color,
                        const std::string& label, MainGameInput* in, void (MainGameInput::*down)(),
                        void (MainGameInput::*up)() = nullptr)
{
    // Anchored to the bottom right corner, so x runs negative and y positive. With the centred
    // pivot, the fire button at (-140, 130) and 170 across covers 55 to 225 in from the right edge
    // and 45 to 215 up from the bottom.
    Image* img = SceneUi::CreateImage(name, parent, {1, 0}, pos, {size, size}, color, UiSprites::Disc(160));
    Centred(img->GetRectTransform());
    // An event trigger rather than a click listener: the action starts the moment the finger
    // lands, and a held button can report its release separately.
    auto* trigger = img->GetGameObject()->AddComponent<EventTrigger>();
    // The handler keeps a raw pointer to the controls. The buttons are built as children of the
    // controls' own object, so they belong to the same hierarchy.
    trigger->AddEntry(EventTriggerType::PointerDown, [in, down](PointerEventData&) { (in->*down)(); });
    // With no release handler the pointer is null and no entry is added; calling through a null
    // member pointer would be undefined.
    if (up) trigger->AddEntry(EventTriggerType::PointerUp, [in, up](PointerEventData&) { (in->*up)(); });
    engine::Text* t = SceneUi::CreateText("Label", img->GetTransform(), {0.5f, 0.5f}, {0, 0}, {size, 40}, label, 24,
                                          Color::White());
    t->GetGameObject()->AddComponent<Outline>()->effectColor = {0, 0, 0, 0.5f};
    return img->GetGameObject();
}

// On a desktop, the key that does what an on-screen control does, small on or below it.
void KeyLabel(Transform* control, Vector2 at, const std::string& keys)
{
    if (!engine::Application::IsDesktop()) return;
    Image* plate = SceneUi::CreateImage("KeyLabel", control, {0.5f, 0.5f}, at, {0, 30}, {0, 0, 0, 0.55f},
                                        UiSprites::RoundedRect(10));
    Centred(plate->GetRectTransform());
    plate->raycastTarget = false;
    engine::Text* t = SceneUi::CreateText("Text", plate->GetTransform(), {0.5f, 0.5f}, {0, 0}, {200, 30}, keys, 20,
                                          Color::White());
    plate->GetRectTransform()->SetSizeDelta({t->PreferredWidth() + 20, 30});
}

// Lays a ring over a button of the given size. It is 16 larger, so it stands out 8 on each side: a
// 170 button gets a ring of 186.
CircleGauge* RingGauge(Transform* parent, float size, Color color)
{
    Image* ring = SceneUi::CreateImage("Gauge", parent, {0.5f, 0.5f}, {0, 0}, {size + 16, size + 16}, color,
                                       UiSprites::Ring(256, 18));
    Centred(ring->GetRectTransform());
    // A filled image draws only the share of the ring given by its fill amount, swept round from
    // the top.
    ring->type = Image::Type::Filled;
    ring->fillMethod = Image::FillMethod::Radial360;
    ring->fillOrigin = static_cast<int>(Image::Origin360::Top);
    // The ring is larger than its button and drawn over it; keeping it out of raycasts leaves the
    // touch area to the button's own image.
    ring->raycastTarget = false;
    return ring->GetGameObject()->AddComponent<CircleGauge>();
}

}  // namespace

MainGameInput* BuildBattleControls(Transform* canvas)
{
    GameObject* go = GameObject::Create("MainGameInput", canvas);
    go->AddComponent<RectTransform>()->Stretch();
    auto* in = go->AddComponent<MainGameInput>();
    go->AddComponent<MainGameKeyInput>();
    Transform* root = go->GetTransform();
    in->_canvasRect = canvas->GetGameObject()->GetComponent<RectTransform>();

    // Main stick: a touch area over the left of the screen; base and knob inside.
    Image* area = SceneUi::CreateImage("StickArea", root, {0, 0}, {0, 0}, {560, 480}, {1, 1, 1, 0});
    in->_inputHandler = area->GetGameObject()->AddComponent<InputEventHandler>();
    Image* base = SceneUi::CreateImage("StickBG", area->GetTransform(), {0, 0}, {200, 190}, {280, 280},
                                       {1, 1, 1, 0.35f}, UiSprites::Ring(256, 10));
    Centred(base->GetRectTransform());
    base->raycastTarget = false;
    Image* knob = SceneUi::CreateImage("Stick", base->GetTransform(), {0.5f, 0.5f}, {0, 0}, {120, 120},
                                       {1, 1, 1, 0.85f}, UiSprites::Disc(128));
    knob->raycastTarget = false;
    in->_stickBG = base->GetGameObject();
    in->_stick = knob->GetGameObject();

    // Sub stick: a horizontal track.
    Image* subArea = SceneUi::CreateImage("SubStickArea", root, {0.5f, 0}, {0, 20}, {420, 150}, {1, 1, 1, 0});
    subArea->GetRectTransform()->SetPivot({0.5f, 0});
    in->_inputHandlerSub = subArea->GetGameObject()->AddComponent<InputEventHandler>();
    Image* subBase = SceneUi::CreateImage("SubStickBG", subArea->GetTransform(), {0.5f, 0.5f}, {0, 0}, {340, 64},
                                          {1, 1, 1, 0.35f}, UiSprites::RoundedRect(30));
    Centred(subBase->GetRectTransform());
    subBase->raycastTarget = false;
    Image* subKnob = SceneUi::CreateImage("SubStick", subBase->GetTransform(), {0.5f, 0.5f}, {0, 0}, {96, 96},
                                          {1, 1, 1, 0.85f}, UiSprites::Disc(128));
    subKnob->raycastTarget = false;
    in->_subStickBG = subBase->GetGameObject();
    in->_subStick = subKnob->GetGameObject();

    // Buttons, bottom right.
    const Color fire{0.92f, 0.36f, 0.30f, 0.9f}, jump{0.30f, 0.62f, 0.92f, 0.9f}, ex{0.70f, 0.40f, 0.90f, 0.9f},
        turbo{0.98f, 0.70f, 0.20f, 0.9f};
    GameObject* fireButton = RoundButton(root, "FireButton", {-140, 130}, 170, fire, "ショット", in, &MainGameInput::OnPushFireButton);
    GameObject* jumpButton =
        RoundButton(root, "JumpButton", {-330, 90}, 130, jump, "ジャンプ", in, &MainGameInput::OnPushJumpButton);
    GameObject* exButton = RoundButton(root, "ExAttackButton", {-150, 330}, 120, ex, "スペシャル", in,
                                       &MainGameInput::OnPushExAttackButton);
    GameObject* turboButton = RoundButton(root, "TurboButton", {-340, 250}, 110, turbo, "ターボ", in,
                                          &MainGameInput::OnPushTurboButton, &MainGameInput::OnReleaseTurboButton);
    in->_exAttackButton = exButton;

    in->_attackGauge = RingGauge(fireButton->GetTransform(), 170, {1, 0.95f, 0.6f, 1});
    in->_exAttackGauge = RingGauge(exButton->GetTransform(), 120, {0.95f, 0.8f, 1, 1});
    engine::Text* count = SceneUi::CreateText("AttackCount", fireButton->GetTransform(), {0.5f, 0.5f}, {0, -44},
                                              {120, 40}, "0", 30, Color::White());
    count->GetGameObject()->AddComponent<Outline>()->effectColor = {0, 0, 0, 0.6f};
    in->_attackCount = count;

    // Turbo: a bar above the turbo button.
    Image* barBase = SceneUi::CreateImage("TurboGaugeBase", turboButton->GetTransform(), {0.5f, 1}, {0, 14}, {150, 18},
                                          {0, 0, 0, 0.5f}, UiSprites::RoundedRect(8));
    barBase->GetRectTransform()->SetPivot({0.5f, 0});
    barBase->raycastTarget = false;
    Image* bar = SceneUi::CreateImage("TurboGauge", barBase->GetTransform(), {0, 0.5f}, {2, 0}, {146, 14}, turbo,
                                      UiSprites::RoundedRect(6));
    bar->GetRectTransform()->SetPivot({0, 0.5f});
    bar->raycastTarget = false;
    auto* turboGauge = barBase->GetGameObject()->AddComponent<Gauge>();
    turboGauge->_gaugeBase = barBase->GetRectTransform();
    turboGauge->_gauge = bar->GetRectTransform();
    in->_turboGauge = turboGauge;

    // Top right of each button, clear of its name and counts; below each stick.
    KeyLabel(fireButton->GetTransform(), {62, 62}, "J");
    KeyLabel(jumpButton->GetTransform(), {48, 48}, "Space");
    KeyLabel(exButton->GetTransform(), {44, 44}, "K");
    KeyLabel(turboButton->GetTransform(), {-52, 30}, "Shift");
    KeyLabel(base->GetTransform(), {0, -162}, "WASD / 矢印キー");
    KeyLabel(subBase->GetTransform(), {0, -56}, "Q / E");
    return in;
}

}  // namespace game
