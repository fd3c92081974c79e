// A panel in the scene (a name plate): drawn where the camera sees it, under the screen's
// interface, not at all behind the camera, and never hit by touches.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/platform/ClientEngine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

TEST(WorldCanvas, ProjectsThroughTheMainCameraBelowTheScreenInterface)
{
    ClientEngine engine;
    UiSystem* ui = engine.Get<UiSystem>();
    GameObject* camGo = GameObject::Create("Main Camera");
    Camera* cam = camGo->AddComponent<Camera>();
    camGo->GetTransform()->SetPosition({0, 0, -10});

    // Screen canvas first in creation order: the world panel must still draw beneath it.
    GameObject* hud = GameObject::Create("Hud");
    hud->AddComponent<RectTransform>();
    hud->AddComponent<Canvas>();
    GameObject* hudImg = GameObject::Create("HudImage", hud->GetTransform());
    hudImg->AddComponent<RectTransform>()->SetSizeDelta({10, 10});
    hudImg->AddComponent<Image>();

    GameObject* plate = GameObject::Create("Plate");
    plate->AddComponent<RectTransform>()->SetSizeDelta({200, 100});
    plate->AddComponentWith<Canvas>([](Canvas& c) { c.renderMode = Canvas::RenderMode::WorldSpace; });
    plate->GetTransform()->SetPosition({2, 1, 0});
    plate->GetTransform()->SetLocalScale({0.01f, 0.01f, 0.01f});
    Image* img = plate->AddComponent<Image>();
    ui->LayoutAll();
    EXPECT_FLOAT_EQ(plate->GetComponent<RectTransform>()->Size().x, 200);
    EXPECT_EQ(plate->GetTransform()->Position(), (Vector3{2, 1, 0})) << "layout leaves the panel where it was put";

    UiDrawList list;
    ui->BuildUi(list);
    ASSERT_EQ(list.Vertices().size(), 8u);
    // The panel's quad comes first and its centre lands where the camera sees the point.
    Vector3 centre = cam->WorldToScreenPoint({2, 1, 0});
    float cx = 0, cy = 0;
    for (int i = 0; i < 4; ++i) cx += list.Vertices()[i].x / 4, cy += list.Vertices()[i].y / 4;
    EXPECT_NEAR(cx, centre.x, 0.01f);
    EXPECT_NEAR(cy, centre.y, 0.01f);
    float width = 0;
    for (int i = 0; i < 4; ++i) width = std::max(width, std::fabs(list.Vertices()[i].x - cx) * 2);
    EXPECT_NEAR(width, cam->WorldToScreenPoint({3, 1, 0}).x - cam->WorldToScreenPoint({1, 1, 0}).x, 0.01f);

    // Touches go through it to whatever lies beneath.
    EXPECT_EQ(ui->Raycast({centre.x, centre.y}), nullptr);

    // Behind the camera it is not drawn.
    plate->GetTransform()->SetPosition({0, 0, -20});
    list.Clear();
    ui->BuildUi(list);
    EXPECT_EQ(list.Vertices().size(), 4u);
    (void)img;
}
