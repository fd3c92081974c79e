// Which camera is the main one, as it changes during a run.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

using namespace engine;

TEST(Camera, MainIsTheEnabledMainCameraElseTheFirstEnabledOneAndFollowsChanges)
{
    Engine e;
    EXPECT_EQ(Camera::Main(), nullptr);
    // No step runs until near the end, so these answers follow each change directly.
    Camera* side = GameObject::Create("Side")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), side);
    Camera* main = GameObject::Create("Main Camera")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), main);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), side);
    main->SetEnabled(true);
    main->GetGameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), side);
    main->GetGameObject()->SetActive(true);
    EXPECT_EQ(Camera::Main(), main);
    // Still enabled, the camera loses its precedence through the new name alone.
    main->GetGameObject()->SetName("Old Camera");
    EXPECT_EQ(Camera::Main(), side) << "the first enabled camera";
    Object::Destroy(side->GetGameObject());
    // The destroyed object is passed over at once, before the step that ends its frame.
    EXPECT_EQ(Camera::Main(), main);
    e.Step(0.1f);
    Camera* again = GameObject::Create("Main Camera")->AddComponent<Camera>();
    // The newest camera wins by its name, although an older one is enabled.
    EXPECT_EQ(Camera::Main(), again);
    Object::Destroy(again->GetGameObject());
    EXPECT_EQ(Camera::Main(), main);
}
