// The GL backend without a window: a frame with a lit, shadowed mesh, particles and
// interface text, captured to PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/platform/ClientEngine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PngDecoder.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Null (and why set) where there is no EGL device.
std::unique_ptr<ClientEngine> SmallOffscreenClient(std::string& why)
{
    EngineOptions eo;
    eo.screenWidth = 320;
    eo.screenHeight = 180;
    try {
        return std::make_unique<ClientEngine>(std::move(eo), PlatformOptions{.display = DisplayMode::Offscreen});
    } catch (const std::runtime_error& e) {
        why = e.what();
        return nullptr;
    }
}

// The next frame as PNG bytes, through a capture file.
std::string CaptureNextFrame(ClientEngine& engine, const std::string& name)
{
    const auto path = std::filesystem::temp_directory_path() / ("pomtaro-" + name + "-" + std::to_string(::getpid()) + ".png");
    engine.Step(0.05f);
    if (!ScreenCapture::CaptureScreenshot(path.string())) return {};
    engine.Step(0.05f);
    std::ifstream f(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

}  // namespace

TEST(OffscreenRender, DrawsAFrameAndWritesItAsPng)
{
    std::string why;
    std::unique_ptr<ClientEngine> client = SmallOffscreenClient(why);
    if (!client) GTEST_SKIP() << "no EGL device: " << why;
    ClientEngine& engine = *client;

    GameObject* cam = GameObject::Create("Main Camera");
    cam->AddComponent<Camera>()->backgroundColor = {0.2f, 0.4f, 0.8f, 1};
    cam->GetTransform()->SetPosition({0, 3, -6});
    cam->GetTransform()->LookAt({0, 0, 0});
    GameObject::Create("Light")->AddComponent<Light>()->GetTransform()->SetEulerAngles({50, 30, 0});
    MeshRenderer::CreatePrimitive(PrimitiveType::Plane, {0.5f, 0.8f, 0.4f, 1});
    MeshRenderer::CreatePrimitive(PrimitiveType::Box, {1, 0.3f, 0.3f, 1})->GetTransform()->SetPosition({0, 0.5f, 0});
    GameObject::Create("Sparks")->AddComponent<ParticleSystem>()->emissionRate = 100;
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* text = GameObject::Create("Text", canvas->GetTransform());
    text->AddComponent<RectTransform>()->SetSizeDelta({600, 80});
    text->AddComponent<Text>()->text = "テスト";

    const std::string bytes = CaptureNextFrame(engine, "render");

    RenderSystem* rs = engine.Get<RenderSystem>();
    ASSERT_TRUE(rs->LastCaptureOk());
    // Shadow pass, two meshes, particles and the text.
    EXPECT_GE(rs->LastStats().drawCalls, 4);
    EXPECT_GE(rs->LastStats().uiDrawCalls, 1);
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

TEST(OffscreenRender, APillarsShadowFallsOnTheFloorAndNotBesideIt)
{
    std::string why;
    std::unique_ptr<ClientEngine> client = SmallOffscreenClient(why);
    if (!client) GTEST_SKIP() << "no EGL device: " << why;
    ClientEngine& engine = *client;

    GameObject* cam = GameObject::Create("Main Camera");
    Camera* camera = cam->AddComponent<Camera>();
    cam->GetTransform()->SetPosition({0, 7, -5});
    cam->GetTransform()->LookAt({0, 0, 1});
    // Sunlight 45 degrees down towards +z: the pillar's shadow lies on the floor behind it.
    GameObject::Create("Light")->AddComponent<Light>()->GetTransform()->SetEulerAngles({45, 0, 0});
    MeshRenderer::CreatePrimitive(PrimitiveType::Plane, {0.8f, 0.8f, 0.8f, 1});
    auto* pillar = MeshRenderer::CreatePrimitive(PrimitiveType::Box, {0.3f, 0.3f, 1, 1});
    pillar->GetTransform()->SetPosition({0, 1, 0});
    pillar->GetTransform()->SetLocalScale({0.6f, 2, 0.6f});

    const std::string bytes = CaptureNextFrame(engine, "shadow");
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(DecodePng(bytes, w, h, rgba));
    auto brightness = [&](Vector3 world) {
        Vector3 s = camera->WorldToScreenPoint(world);
        int x = static_cast<int>(s.x), y = h - 1 - static_cast<int>(s.y);
        EXPECT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << x << "," << y;
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return p[0] + p[1] + p[2];
    };
    const int shadowed = brightness({0, 0, 1.6f});
    const int besideIt = brightness({1.8f, 0, 1.6f});
    const int inFront = brightness({0, 0, -1.2f});
    EXPECT_LT(shadowed, besideIt * 0.8) << shadowed << " vs " << besideIt;
    EXPECT_NEAR(besideIt, inFront, 30);
}

TEST(OffscreenRender, HeadlessRefusesCapturesAndRunsEverythingElse)
{
    ClientEngine engine;
    auto* ps = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
    ps->loop = false;
    ps->duration = 0.1f;
    ps->burstCount = 20;
    ps->startLifetimeMin = ps->startLifetimeMax = 0.3f;
    engine.Step(0.05f);
    EXPECT_TRUE(ps->IsEmitting());
    EXPECT_GE(ps->ParticleCount(), 20);
    EXPECT_FALSE(ScreenCapture::CaptureScreenshot("/tmp/never.png"));
    engine.RunFrames(4, 0.05f);
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsAlive());
    engine.RunFrames(10, 0.05f);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_EQ(ps->ParticleCount(), 0);
}

// Glyphs measured for a headless client have no pictures; a drawing client that follows on
// the same thread must not inherit them.
TEST(OffscreenRender, ADrawingClientAfterAHeadlessOneOnTheSameThreadDrawsItsGlyphs)
{
    auto glyph = [](Engine& e) { return Font::Get(e.Settings().Get("font_file"), 24)->GetGlyph(U'テ'); };
    {
        ClientEngine headless;
        ASSERT_NE(Font::Get(headless.Settings().Get("font_file"), 24), nullptr);
        EXPECT_EQ(glyph(headless).page, nullptr);
    }
    std::unique_ptr<ClientEngine> client;
    try {
        client = std::make_unique<ClientEngine>(EngineOptions{}, PlatformOptions{.display = DisplayMode::Offscreen});
    } catch (const std::runtime_error& e) {
        GTEST_SKIP() << "no EGL device: " << e.what();
    }
    EXPECT_NE(glyph(*client).page, nullptr);
    EXPECT_GT(glyph(*client).advance, 0);
}
