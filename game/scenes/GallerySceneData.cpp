// The gallery: the toolkit at work in one picture (lit primitives with shadows, particles,
// the gauges and sticks of the battle screen, a message popup and a Yes/No popup).
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/assets/UiSprites.h"
#include "game/debug/GalleryDirector.h"
#include "game/ui/PopupManager.h"
#include "game/scenes/BattleControlsData.h"
#include "game/scenes/GallerySceneData.h"
#include "game/ui/SceneUi.h"

namespace game {

namespace {

// Nothing made here is returned or stored, so the gallery's interface code has no handle on these
// objects. Anything that must reach them later needs a pointer passed out of this function.
void BuildWorld()
{
    GameObject* camGo = GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = {0.55f, 0.75f, 0.95f, 1};
    camGo->GetTransform()->SetPosition({0, 6, -11});
    // The aim is worked out from where the camera stands, so the position has to be set first.
    // From height 6 to 2.4 over a distance of 11, the view tips down by about 18 degrees.
    camGo->GetTransform()->LookAt({0, 2.4f, 0});

    GameObject* sun = GameObject::Create("Directional Light");
    sun->AddComponent<Light>();
    sun->GetTransform()->SetEulerAngles({50, -30, 0});

    auto* ground = MeshRenderer::CreatePrimitive(PrimitiveType::Plane, {0.55f, 0.78f, 0.45f, 1});
    ground->GetTransform()->SetLocalScale({3, 1, 3});
    // The ground is the lowest surface, so a shadow cast by it would fall on nothing in the
    // picture.
    ground->castShadows = false;

    struct Item {
        PrimitiveType type;
        Vector3 pos;
        Vector3 scale;
        Color color;
    };
    // Each y lifts the shape by half its height so that it stands on the ground: the box of 1.5
    // sits at 0.75, the sphere of 1.6 at 0.8. Change a scale and the y must follow.
    const Item items[] = {
        {PrimitiveType::Box, {-4.5f, 0.75f, 1}, {1.5f, 1.5f, 1.5f}, {0.95f, 0.45f, 0.35f, 1}},
        {PrimitiveType::Sphere, {-2, 0.8f, 2.5f}, {1.6f, 1.6f, 1.6f}, {0.35f, 0.6f, 0.95f, 1}},
        {PrimitiveType::Cylinder, {0.5f, 1, 1.5f}, {1.2f, 1, 1.2f}, {0.95f, 0.85f, 0.3f, 1}},
        {PrimitiveType::Cone, {3, 0.75f, 2}, {1.5f, 1.5f, 1.5f}, {0.6f, 0.4f, 0.9f, 1}},
        {PrimitiveType::Capsule, {5, 1, 0.5f}, {1, 1, 1}, {0.3f, 0.85f, 0.7f, 1}},
    };
    for (const Item& it : items) {
        auto* r = MeshRenderer::CreatePrimitive(it.type, it.color);
        r->GetTransform()->SetPosition(it.pos);
        r->GetTransform()->SetLocalScale(it.scale);
        r->GetTransform()->SetEulerAngles({0, 25, 0});
    }

    GameObject* sparks = GameObject::Create("Sparks");
    // The x and z are those of the cylinder in the table above, so moving that item leaves the
    // sparks behind.
    sparks->GetTransform()->SetPosition({0.5f, 2.1f, 1.5f});
    sparks->AddComponentWith<ParticleSystem>([](ParticleSystem& p) {
        p.emissionRate = 60;
        p.startLifetimeMin = 0.8f;
        p.startLifetimeMax = 1.4f;
        p.startSpeedMin = 2;
        p.startSpeedMax = 3.5f;
        p.startColor = {1, 0.8f, 0.3f, 1};
        // The end alpha of 0 fades a particle out over its life, so that it doesn't vanish at a
        // visible brightness.
        p.endColor = {1, 0.3f, 0.1f, 0};
        p.additive = true;
    });
}

}  // namespace

// Registering stores the builder under the name "gallery"; the world and the canvas are made when
// that builder runs.
void RegisterGalleryScene()
{
    Scenes::Register("gallery", [] {
        BuildWorld();
        Canvas* canvas = SceneUi::CreateCanvas("Canvas");
        Transform* root = canvas->GetTransform();
        SceneUi::CreateText("Title", root, {1, 1}, {-24, -16}, {620, 50},
                            "ポムタロウオンライン <color=#ffdd55>ギャラリー</color>", 34, Color::White(),
                            TextAnchor::UpperRight)
            ->GetGameObject()
            ->AddComponent<Outline>()
            ->effectDistance = {2, -2};
        BuildBattleControls(root);

        // Life gauges: the slash form, and full-width digits.
        auto lifeGauge = [&](const char* name, Vector2 pos, Color color, bool zenkaku) {
            Image* base = SceneUi::CreateImage(name, root, {0, 1}, pos, {336, 30}, {0, 0, 0, 0.5f}, UiSprites::RoundedRect(10));
            // The bar is 6 smaller than its base in both directions and starts 3 in from the left,
            // which leaves an even rim of 3 all round.
            Image* bar = SceneUi::CreateImage("Bar", base->GetTransform(), {0, 0.5f}, {3, 0}, {330, 24}, color,
                                              UiSprites::RoundedRect(8));
            // With the pivot on the left edge, a change of width moves the right end alone; a
            // centred pivot would draw the bar in from both sides.
            bar->GetRectTransform()->SetPivot({0, 0.5f});
            engine::Text* text = SceneUi::CreateText("Text", base->GetTransform(), {1, 0.5f}, {-10, 0}, {200, 30}, "", 24,
                                                     Color::White(), TextAnchor::MiddleRight);
            text->GetGameObject()->AddComponent<Outline>()->effectColor = {0, 0, 0, 0.7f};
            // The gauge's fields are filled after it has been attached, so it can't rely on them
            // while it is being added.
            auto* g = base->GetGameObject()->AddComponent<Gauge>();
            g->_gaugeBase = base->GetRectTransform();
            g->_gauge = bar->GetRectTransform();
            g->_text = text;
            g->_isZenkaku = zenkaku;
            return g;
        };
        auto* director = GameObject::Create("GalleryDirector")->AddComponent<GalleryDirector>();
        director->lifeGauge = lifeGauge("LifeGauge", {24, -24}, {0.35f, 0.85f, 0.40f, 1}, false);
        // This gauge hangs 40 below the first one, and as a base is 30 high, a gap of 10 stays
        // between them.
        director->lifeGaugeZenkaku = lifeGauge("LifeGaugeZenkaku", {24, -64}, {0.95f, 0.75f, 0.25f, 1}, true);

        GameObject::Create("PopupManager")->AddComponent<PopupManager>();
        SceneUi::CreateCanvas("PopupCanvas", 10);
    });
}

}  // namespace game
