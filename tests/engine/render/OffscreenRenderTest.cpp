// The GL backend without a window: a frame with a lit, shadowed mesh, particles and
// interface text, captured to PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Null (and why set) where there is no EGL device.
std::unique_ptr<ClientEngine> SmallOffscreenClient(std::string& why)
{
    EngineOptions eo;
    eo.screenWidth = 320;
    eo.screenHeight = 180;
    // A runtime_error is taken as a missing device. Any other exception travels on and fails the
    // test.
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
    // The name and the process id keep captures of different tests and processes apart.
    const auto path = std::filesystem::temp_directory_path() / ("pomtaro-" + name + "-" + std::to_string(::getpid()) + ".png");
    // One ordinary frame runs first, so objects just created have been through a step before the
    // picture is taken. A capture therefore advances the scene by 0.1 s in two steps.
    engine.Step(0.05f);
    // This call places the request, and the step after it writes the file; reading before that
    // step would find nothing. An empty result means that the request was refused.
    if (!ScreenCapture::CaptureScreenshot(path.string())) return {};
    engine.Step(0.05f);
    std::ifstream f(path, std::ios::binary);
    // The extra parentheses keep this from being read as the declaration of a function.
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

// A decoded capture, read at the pixel under a point of the world.
struct Picture {
    // Four bytes per pixel, with the top row first. Decode fills the size and the pixels together,
    // and At relies on them matching.
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    bool Decode(const std::string& png) { return DecodePng(png, w, h, rgba); }
    std::array<int, 3> At(const Camera& camera, Vector3 world) const
    {
        Vector3 s = camera.WorldToScreenPoint(world);
        // Screen points count y from the bottom, picture rows from the top: at a height of 180,
        // screen y = 0 is row 179.
        int x = static_cast<int>(s.x), y = h - 1 - static_cast<int>(s.y);
        EXPECT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << x << "," << y;
        // A failed EXPECT does not stop the function, so clamping keeps the index within the
        // buffer even for a point off the screen.
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        // Rows of w pixels come one after another, and alpha, the fourth byte, is left out of the
        // result.
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

// A small offscreen client with a main camera at `from` looking at `at`; skipped without EGL.
class OffscreenFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        _client = SmallOffscreenClient(why);
        // A skip in SetUp keeps the test body from running, so Engine() is not called while the
        // pointer is null.
        if (!_client) GTEST_SKIP() << "no EGL device: " << why;
    }
    // The object's name makes this the camera that Camera::Main() prefers.
    Camera* MainCamera(Vector3 from, Vector3 at, Color background)
    {
        GameObject* cam = GameObject::Create("Main Camera");
        Camera* camera = cam->AddComponent<Camera>();
        camera->backgroundColor = background;
        cam->GetTransform()->SetPosition(from);
        // Comes after the position, because the direction depends on where the camera stands.
        cam->GetTransform()->LookAt(at);
        return camera;
    }
    ClientEngine& Engine() { return *_client; }

private:
    std::unique_ptr<ClientEngine> _client;
};

}  // namespace

TEST_F(OffscreenFrame, DrawsAFrameAndWritesItAsPng)
{
    ClientEngine& engine = Engine();
    MainCamera({0, 3, -6}, {0, 0, 0}, {0.2f, 0.4f, 0.8f, 1});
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
    // Has to stop the test when the capture failed: substr below throws if the string is empty.
    ASSERT_GT(bytes.size(), 1000u);
    // A PNG file begins with the byte 0x89, so the letters start at index 1.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

TEST_F(OffscreenFrame, APillarsShadowFallsOnTheFloorAndNotBesideIt)
{
    ClientEngine& engine = Engine();
    Camera* camera = MainCamera({0, 7, -5}, {0, 0, 1}, Color::Black());
    // Sunlight 45 degrees down towards +z: the pillar's shadow lies on the floor behind it.
    GameObject::Create("Light")->AddComponent<Light>()->GetTransform()->SetEulerAngles({45, 0, 0});
    MeshRenderer::CreatePrimitive(PrimitiveType::Plane, {0.8f, 0.8f, 0.8f, 1});
    auto* pillar = MeshRenderer::CreatePrimitive(PrimitiveType::Box, {0.3f, 0.3f, 1, 1});
    pillar->GetTransform()->SetPosition({0, 1, 0});
    // Two units high around a centre at y = 1, the pillar stands on the floor.
    pillar->GetTransform()->SetLocalScale({0.6f, 2, 0.6f});

    Picture picture;
    ASSERT_TRUE(picture.Decode(CaptureNextFrame(engine, "shadow")));
    auto brightness = [&](Vector3 world) {
        const auto p = picture.At(*camera, world);
        // The sum of three channels, from 0 to 765.
        return p[0] + p[1] + p[2];
    };
    const int shadowed = brightness({0, 0, 1.6f});
    const int besideIt = brightness({1.8f, 0, 1.6f});
    const int inFront = brightness({0, 0, -1.2f});
    EXPECT_LT(shadowed, besideIt * 0.8) << shadowed << " vs " << besideIt;
    // These two lit points lie 2.8 apart along z and may differ by 30 of 765, so a floor that
    // merely darkened with distance would fail.
    EXPECT_NEAR(besideIt, inFront, 30);
}

TEST(OffscreenRender, HeadlessRefusesCapturesAndRunsEverythingElse)
{
    ClientEngine engine;
    auto* ps = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
    ps->loop = false;
    ps->duration = 0.1f;
    ps->burstCount = 20;
    // With both limits equal, each particle lives exactly 0.3 s, which makes the end of the effect
    // predictable.
    ps->startLifetimeMin = ps->startLifetimeMax = 0.3f;
    engine.Step(0.05f);
    EXPECT_TRUE(ps->IsEmitting());
    // A lower bound, as particles emitted at a steady rate may add to the burst of 20.
    EXPECT_GE(ps->ParticleCount(), 20);
    EXPECT_FALSE(ScreenCapture::CaptureScreenshot("/tmp/never.png"));
    // The clock is now at 0.25 s: past the duration of 0.1 but within the burst's lifetime. The
    // system has stopped emitting and still counts as alive.
    engine.RunFrames(4, 0.05f);
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsAlive());
    // At 0.75 s even a particle emitted at 0.1 s, the end of the duration, has outlived its 0.3 s.
    engine.RunFrames(10, 0.05f);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_EQ(ps->ParticleCount(), 0);
}

// Glyphs measured for a headless client have no pictures; a drawing client that follows on
// the same thread must not inherit them.
TEST(OffscreenRender, ADrawingClientAfterAHeadlessOneOnTheSameThreadDrawsItsGlyphs)
{
    auto glyph = [](Engine& e) { return Font::Get(e.Settings().Get(common::setting::font_file), 24)->GetGlyph(U'テ'); };
    {
        ClientEngine headless;
        ASSERT_NE(Font::Get(headless.Settings().Get(common::setting::font_file), 24), nullptr);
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

// One mesh, two halves in their own vertex colours: each half shows its colour times the
// material's, and a mesh without colours keeps the material's alone.
TEST_F(OffscreenFrame, VertexColoursTintTheMaterialPerPart)
{
    ClientEngine& engine = Engine();
    Camera* camera = MainCamera({0, 0, -3}, {0, 0, 0}, Color::Black());
    const MeshRef quad = Primitives::Quad();
    std::vector<MeshVertex> v;
    std::vector<uint32_t> idx;
    // On a little-endian machine the lowest byte comes first: 0xff0000ff has r and a at 255,
    // 0xffff0000 has b and a.
    const uint32_t red = 0xff0000ffu, blue = 0xffff0000u;  // bytes r g b a
    // x0 is the left edge of a half. Shifting the centred quad by x0 + 0.5 makes it cover x = -1
    // to 0, then 0 to 1.
    for (float x0 : {-1.0f, 0.0f}) {
        // Taken before this half's vertices are added, so its indices point at its own vertices.
        // With 0 for both, the second half would draw the first again.
        const uint32_t base = static_cast<uint32_t>(v.size());
        for (const MeshVertex& q : quad->Vertices())
            v.push_back({{q.position.x + x0 + 0.5f, q.position.y, 0}, q.normal, q.uv, x0 < 0 ? red : blue});
        for (uint32_t i : quad->Indices()) idx.push_back(base + i);
    }
    auto mesh = std::make_shared<const Mesh>(v, idx);
    ASSERT_TRUE(mesh->HasVertexColors());
    EXPECT_FALSE(quad->HasVertexColors());
    auto* r = GameObject::Create("Halves")->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material = std::make_shared<Material>(Color{1, 1, 0.5f, 1});
    // Without lighting the pixels are the plain product of the colours, so they can be compared
    // exactly.
    r->material->lit = false;
    auto* plain = MeshRenderer::CreatePrimitive(PrimitiveType::Quad, {0, 1, 0, 1});
    plain->material->lit = false;
    // At half size its top edge is at y = -0.85, clear of the halves, which end at -0.5.
    plain->GetTransform()->SetPosition({0, -1.1f, 0});
    plain->GetTransform()->SetLocalScale({0.5f, 0.5f, 1});

    Picture picture;
    ASSERT_TRUE(picture.Decode(CaptureNextFrame(engine, "colours")));
    auto pixel = [&](Vector3 world) { return picture.At(*camera, world); };
    EXPECT_EQ(pixel({-0.5f, 0, 0}), (std::array<int, 3>{255, 0, 0}));
    // The vertex blue of 255 times the material's 0.5 is 127.5, stored as 128. In the red half the
    // same factor meets a blue of 0.
    EXPECT_EQ(pixel({0.5f, 0, 0}), (std::array<int, 3>{0, 0, 128}));
    EXPECT_EQ(pixel({0, -1.1f, 0}), (std::array<int, 3>{0, 255, 0}));
}

// Solid surfaces draw by their order first, near to far within one order, so that a floor
// or a sky given a later order never hides pixels that are drawn again on top of it.
TEST(OffscreenRender, SolidSurfacesDrawByOrderThenNearToFar)
{
    ClientEngine engine;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->AddComponent<Camera>();
    cam->GetTransform()->SetPosition({0, 2, -10});
    cam->GetTransform()->LookAt({0, 0, 0});
    auto make = [](const char* name, Vector3 pos, int order) {
        auto* r = MeshRenderer::CreatePrimitive(PrimitiveType::Box, Color::White());
        r->GetGameObject()->SetName(name);
        r->GetTransform()->SetPosition(pos);
        r->material->drawOrder = order;
        // The renderer keeps the material alive. The bare pointer serves to recognise it in the
        // draw list.
        return r->material.get();
    };
    // Position and order work against each other: the sky is nearest to the camera at z = -10 but
    // comes last by order. far is created before near, so creation order would not give the
    // expected list either.
    const Material* sky = make("sky", {0, 0, -8}, 3);
    const Material* floor = make("floor", {0, 0, -7}, 2);
    const Material* far = make("far", {0, 0, 6}, 0);
    const Material* near = make("near", {0, 0, -4}, 0);

    // Gathering sorts the draws without issuing them, so a headless client is enough.
    const SceneFrame f = engine.Get<RenderSystem>()->GatherScene();
    ASSERT_EQ(f.cameras.size(), 1u);
    std::vector<const Material*> order;
    for (const MeshDraw& d : f.cameras[0].opaque) order.push_back(d.material);
    EXPECT_EQ(order, (std::vector<const Material*>{near, far, floor, sky}));
}

// An object with a coarse copy of its mesh shows it only where it is small on screen, and
// always casts its shadow with it.
TEST(OffscreenRender, TheCoarseMeshDrawsWhereTheObjectIsSmallAndIntoTheShadowMap)
{
    ClientEngine engine;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->AddComponent<Camera>();
    cam->GetTransform()->SetPosition({0, 0, 0});
    cam->GetTransform()->LookAt({0, 0, 1});
    GameObject::Create("Light")->AddComponent<Light>()->GetTransform()->SetEulerAngles({50, 30, 0});
    const MeshRef fine = Primitives::Sphere(24, 16), coarse = Primitives::Sphere(8, 6);
    auto ball = [&](float z) {
        auto* r = MeshRenderer::CreatePrimitive(PrimitiveType::Sphere, Color::White());
        r->mesh = fine;
        r->lodMesh = coarse;
        r->lodPixels = 20;
        r->GetTransform()->SetPosition({0, 0, z});
    };
    ball(4);
    ball(200);

    const SceneFrame f = engine.Get<RenderSystem>()->GatherScene();
    ASSERT_EQ(f.cameras.size(), 1u);
    const auto& drawn = f.cameras[0].opaque;
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].mesh, fine.get()) << "near: large on screen";
    EXPECT_EQ(drawn[1].mesh, coarse.get()) << "far: a few pixels across";
    ASSERT_FALSE(f.light.casters.empty());
    for (const MeshDraw& d : f.light.casters) EXPECT_EQ(d.mesh, coarse.get());
}

// An outline's copies drawn as one composed quad per glyph give the pixels that four shifted
// copies of the text in the outline colour, with the text on top, give.
TEST_F(OffscreenFrame, AComposedOutlineLooksLikeItsFourCopies)
{
    ClientEngine& engine = Engine();
    MainCamera({0, 0, -10}, {0, 0, 0}, {0.3f, 0.5f, 0.7f, 1});
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    // A canvas unit is a screen pixel, as for the name plates near the follow camera.
    canvas->AddComponent<Canvas>()->referenceResolution = {320, 180};
    auto text = [&](Vector2 at, Color c) {
        GameObject* go = GameObject::Create("Text", canvas->GetTransform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetSizeDelta({300, 60});
        rt->SetAnchoredPosition(at);
        auto* t = go->AddComponent<Text>();
        t->text = "ネコ戦車 Rate 1500";
        t->fontSize = 26;
        t->color = c;
        return go;
    };
    // With one canvas unit to a pixel, a distance of 1 shifts the glyphs by whole pixels and 1.5
    // puts them between pixels, where texture filtering affects the result.
    for (Vector2 distance : {Vector2{1, -1}, Vector2{1.5f, -1.5f}}) {
        const Color outline{0, 0, 0, 0.8f}, fill{1, 0.9f, 0.5f, 1};
        GameObject* composed = text({0, 0}, fill);
        auto* o = composed->AddComponent<Outline>();
        o->effectColor = outline;
        o->effectDistance = distance;
        const std::string a = CaptureNextFrame(engine, "outline-composed");
        // Each variant is switched off after its capture, so the next picture shows one variant
        // alone.
        composed->SetActive(false);
        GameObject* plain = text({0, 0}, fill);
        const std::string c = CaptureNextFrame(engine, "outline-none");
        plain->SetActive(false);
        std::vector<GameObject*> copies;
        // The four combinations of signs: for (1, -1) the copies go to (1, -1), (1, 1), (-1, -1)
        // and (-1, 1).
        for (Vector2 s : {Vector2{distance.x, distance.y}, Vector2{distance.x, -distance.y}, Vector2{-distance.x, distance.y},
                          Vector2{-distance.x, -distance.y}})
            copies.push_back(text(s, outline));
        // Created last so that it draws above the copies, as the composed text lies above its
        // outline.
        copies.push_back(text({0, 0}, fill));
        const std::string b = CaptureNextFrame(engine, "outline-copies");
        for (GameObject* go : copies) go->SetActive(false);

        int w = 0, h = 0;
        std::vector<uint8_t> pa, pb, pc;
        ASSERT_TRUE(DecodePng(a, w, h, pa));
        ASSERT_TRUE(DecodePng(b, w, h, pb));
        ASSERT_TRUE(DecodePng(c, w, h, pc));
        // One index runs through the three pictures below, so their sizes must agree.
        ASSERT_TRUE(pa.size() == pb.size() && pa.size() == pc.size());
        int worst = 0, outlined = 0;
        for (size_t i = 0; i < pa.size(); ++i) {
            // Compares single channel bytes, not whole pixels. The operands are promoted to int,
            // so the difference can be negative without wrapping.
            worst = std::max(worst, std::abs(pa[i] - pb[i]));
            // Measured against the text without an outline. One pixel can add up to four here, as
            // its channels are counted separately.
            if (std::abs(pa[i] - pc[i]) > 40) ++outlined;
        }
        EXPECT_LE(worst, 4) << "outline distance " << distance.x;
        EXPECT_GT(outlined, 500) << "the outline is drawn";
    }
}

namespace {

// A text whose glyphs lie on two glyph pages samples each glyph from its own page: it shows
// what the same text shows with all its glyphs on one page.
TEST_F(OffscreenFrame, ATextWithGlyphsOnTwoPagesDrawsEachFromItsPage)
{
    ClientEngine& engine = Engine();
    MainCamera({0, 0, -10}, {0, 0, 0}, {0.3f, 0.5f, 0.7f, 1});
    UiAtlas::TrimGlyphPages(true);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>()->referenceResolution = {320, 180};
    GameObject* go = GameObject::Create("Text", canvas->GetTransform());
    go->AddComponent<RectTransform>()->SetSizeDelta({300, 60});
    auto* t = go->AddComponent<Text>();
    t->fontSize = 30;
    t->text = "ネコ";
    const std::string firstTwo = CaptureNextFrame(engine, "pages-first");
    // The rest of the page is taken, so that the glyphs drawn next open another page.
    const Texture* first = UiAtlas::AllocateGlyph(1, 1).page;
    while (UiAtlas::AllocateGlyph(60, 60).page == first) {}
    t->text = "ネコ戦車";
    const std::string split = CaptureNextFrame(engine, "pages-two");
    ASSERT_EQ(UiAtlas::GlyphPageCount(), 2);
    UiAtlas::TrimGlyphPages(true);
    const std::string whole = CaptureNextFrame(engine, "pages-one");
    ASSERT_EQ(UiAtlas::GlyphPageCount(), 1);

    int w = 0, h = 0;
    std::vector<uint8_t> a, b, c;
    ASSERT_TRUE(DecodePng(split, w, h, a));
    ASSERT_TRUE(DecodePng(whole, w, h, b));
    ASSERT_TRUE(DecodePng(firstTwo, w, h, c));
    ASSERT_TRUE(a.size() == b.size() && a.size() == c.size());
    int worst = 0, inked = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        worst = std::max(worst, std::abs(a[i] - b[i]));
        if (std::abs(a[i] - c[i]) > 40) ++inked;
    }
    EXPECT_LE(worst, 2);
    EXPECT_GT(inked, 200) << "the glyphs of the second page are drawn";
}

// Glyph pages keep only the alpha: their glyphs sample as white, so a text's ink takes the
// text's own colour, solid where the glyph is and blended at its edges.
TEST_F(OffscreenFrame, TextFromAnAlphaOnlyGlyphPageDrawsInTheTextsColour)
{
    ClientEngine& engine = Engine();
    MainCamera({0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1});
    UiAtlas::TrimGlyphPages(true);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>()->referenceResolution = {320, 180};
    GameObject* go = GameObject::Create("Text", canvas->GetTransform());
    go->AddComponent<RectTransform>()->SetSizeDelta({300, 80});
    auto* t = go->AddComponent<Text>();
    t->fontSize = 60;
    t->text = "■ネ";
    t->color = {1, 0.5f, 0, 1};
    Picture frame;
    ASSERT_TRUE(frame.Decode(CaptureNextFrame(engine, "alpha-glyphs")));
    ASSERT_EQ(UiAtlas::GlyphPageCount(), 1);
    EXPECT_EQ(UiAtlas::AllocateGlyph(1, 1).page->PixelFormat(), Texture::Format::Alpha8);
    int solid = 0, edge = 0, stray = 0;
    for (size_t i = 0; i < frame.rgba.size(); i += 4) {
        const int r = frame.rgba[i], g = frame.rgba[i + 1], b = frame.rgba[i + 2];
        if (std::abs(r - 255) <= 2 && std::abs(g - 128) <= 2 && b <= 2) ++solid;
        else if (b < 250) ++edge;
        // Between the text's colour and the background, green is half of red.
        if (b < 250 && std::abs(2 * g - r) > 6) ++stray;
    }
    EXPECT_GT(solid, 500) << "the square and the glyph draw solid in the text's colour";
    EXPECT_GT(edge, 20);
    EXPECT_EQ(stray, 0) << "the edges blend the text's colour, never another";
}

}  // namespace

// A texture left unchanged on screen packs its memory copy and draws the same; one that left
// the screen long enough for the driver's copy to go comes back from the packed copy.
TEST_F(OffscreenFrame, APackedTextureDrawsTheSameAndComesBackAfterEviction)
{
    ClientEngine& engine = Engine();
    Camera* camera = MainCamera({0, 0, -3}, {0, 0, 0}, Color::Black());
    std::vector<uint8_t> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * 64 + x) * 4];
            const bool left = x < 32;
            p[0] = left ? 240 : 10;
            p[1] = 30;
            p[2] = left ? 10 : 220;
            p[3] = 255;
        }
    auto texture = std::make_shared<Texture>(64, 64, px);
    texture->filterLinear = false;
    auto* quad = MeshRenderer::CreatePrimitive(PrimitiveType::Quad, Color::White());
    quad->material->lit = false;
    quad->material->mainTexture = texture;
    quad->GetTransform()->SetLocalScale({2, 2, 1});

    auto pixels = [&](const char* name) {
        Picture picture;
        EXPECT_TRUE(picture.Decode(CaptureNextFrame(engine, name)));
        return std::array<std::array<int, 3>, 2>{picture.At(*camera, {-0.5f, 0, 0}), picture.At(*camera, {0.5f, 0, 0})};
    };
    const auto fresh = pixels("fresh");
    EXPECT_NE(fresh[0], fresh[1]);
    for (int i = 0; i < 300; ++i) engine.Step(0.016f);
    EXPECT_TRUE(texture->IsPacked());
    EXPECT_EQ(pixels("packed"), fresh);

    quad->GetGameObject()->SetActive(false);
    for (int i = 0; i < 400; ++i) engine.Step(0.016f);
    quad->GetGameObject()->SetActive(true);
    EXPECT_EQ(pixels("back"), fresh);
    EXPECT_FALSE(texture->IsPacked());  // read again for the upload
}
