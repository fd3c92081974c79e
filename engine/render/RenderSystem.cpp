#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include "common/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/render/BillboardRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Gui.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScreenCapture.h"

namespace engine {

namespace {

// The range check also keeps the shift defined; a layer outside 0 to 31 is seen by no camera. Mask
// 5 shows layers 0 and 2.
bool LayerVisible(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && (mask >> layer) & 1u; }

// The draw holds plain pointers into the renderer's mesh and material, so it must be used before
// either is released. The depth stays 0 until a camera sets it.
MeshDraw MakeDraw(MeshRenderer* r)
{
    // Static, since draws keep its address after the function returns.
    static const Material kWhite;
    Transform* t = r->GetTransform();
    Vector3 s = t->LossyScale();
    // A flattened axis gives 0 instead of an infinite factor.
    auto inv = [](float v) { return std::fabs(v) > 1e-8f ? 1.0f / v : 0.0f; };
    MeshDraw d;
    d.mesh = r->mesh.get();
    d.material = r->material ? r->material.get() : &kWhite;
    d.model = Matrix4x4::TRS(t->Position(), t->Rotation(), s);
    // Inverse scale keeps normals perpendicular to a stretched surface: scale (2,1,1) becomes
    // (0.5,1,1).
    d.normalMatrix = Matrix4x4::TRS({}, t->Rotation(), {inv(s.x), inv(s.y), inv(s.z)});
    d.castShadows = r->castShadows;
    d.receiveShadows = r->receiveShadows;
    d.viewDepth = 0;
    return d;
}

// Bounding sphere in world space of a mesh draw.
void Bounds(const MeshDraw& d, Vector3& centre, float& radius)
{
    Vector3 lo = d.mesh->BoundsMin(), hi = d.mesh->BoundsMax();
    centre = d.model.MultiplyPoint3x4((lo + hi) * 0.5f);
    Vector3 ext = (hi - lo) * 0.5f;
    // Half the box along each local axis, carried into the world. The axes stay perpendicular, so
    // the root of the summed squares is half the diagonal: 0.87 for a unit cube.
    Vector3 ax = d.model.MultiplyVector({ext.x, 0, 0}), ay = d.model.MultiplyVector({0, ext.y, 0}),
            az = d.model.MultiplyVector({0, 0, ext.z});
    radius = std::sqrt(ax.SqrMagnitude() + ay.SqrMagnitude() + az.SqrMagnitude());
}

// Rejects a sphere that lies wholly behind one of the six planes. One near a corner can pass
// though it is outside, which costs a draw but does not lose a visible object.
bool InFrustum(const Matrix4x4& viewProj, Vector3 c, float r)
{
    // Planes from the rows of the combined matrix (Gribb-Hartmann).
    auto row = [&](int i) { return std::array<float, 4>{viewProj.At(i, 0), viewProj.At(i, 1), viewProj.At(i, 2), viewProj.At(i, 3)}; };
    auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    for (int p = 0; p < 6; ++p) {
        std::array<float, 4> pl;
        // Planes go in pairs: 0 and 1 left and right, 2 and 3 bottom and top, 4 and 5 near and
        // far. The sign picks the side.
        const auto& a = p < 2 ? r0 : p < 4 ? r1 : r2;
        float sgn = (p % 2 == 0) ? 1.0f : -1.0f;
        for (int k = 0; k < 4; ++k) pl[k] = r3[k] + sgn * a[k];
        float len = std::sqrt(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
        // A plane without a direction cannot reject anything, and dividing by its length would
        // fail.
        if (len < 1e-8f) continue;
        if ((pl[0] * c.x + pl[1] * c.y + pl[2] * c.z + pl[3]) / len < -r) return false;
    }
    return true;
}

// The right and up vectors are half the quad's extent, already turned to the camera. Corners go
// bottom left, bottom right, top right, top left.
void AddQuad(SpriteBatch& b, Vector3 centre, Vector3 right, Vector3 up, Rect uv, uint32_t rgba)
{
    // uv in image space: the top of the quad shows the top of the picture.
    b.vertices.push_back({centre - right - up, uv.x, uv.y + uv.height, rgba});
    b.vertices.push_back({centre + right - up, uv.x + uv.width, uv.y + uv.height, rgba});
    b.vertices.push_back({centre + right + up, uv.x + uv.width, uv.y, rgba});
    b.vertices.push_back({centre - right + up, uv.x, uv.y, rgba});
}

}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) : _backend(std::move(backend)) {}
RenderSystem::~RenderSystem() = default;

// Only queues the path. True means accepted, not written: the file is made in EndFrame.
bool RenderSystem::RequestCapture(const std::string& path)
{
    if (!_backend->Draws()) {
        common::Log::Error("screen capture refused: nothing is drawn in this mode (" + path + ")");
        return false;
    }
    _captures.push_back(path);
    return true;
}

void RenderSystem::BeginFrame()
{
    int w = 0, h = 0;
    _backend->SurfaceSize(w, h);
    Engine& e = Engine::Current();
    // A surface without area leaves the last screen size in place.
    if (w > 0 && h > 0 && (w != e.ScreenWidth() || h != e.ScreenHeight())) e.SetScreenSize(w, h);
}

SceneFrame RenderSystem::GatherScene() const
{
    Engine& e = Engine::Current();
    const RenderSettings::Values& rs = RenderSettings::Current();
    SceneFrame f;
    f.width = e.ScreenWidth();
    f.height = e.ScreenHeight();
    f.ambient = rs.ambientLight;
    f.shadowMapSize = rs.shadowMapSize;

    std::vector<Camera*> cameras;
    for (Camera* c : e.FindObjectsOfType<Camera>())
        if (c->Enabled()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

    std::vector<MeshDraw> all;
    std::vector<int> layers;
    struct Coarse {
        const Mesh* mesh;
        float belowPixels;
    };
    std::vector<Coarse> coarse;
    for (MeshRenderer* r : e.FindObjectsOfType<MeshRenderer>()) {
        if (!r->Enabled() || !r->mesh || r->mesh->Indices().empty()) continue;
        all.push_back(MakeDraw(r));
        layers.push_back(r->GetGameObject()->Layer());
        const bool hasLod = r->lodMesh && !r->lodMesh->Indices().empty();
        coarse.push_back({hasLod ? r->lodMesh.get() : nullptr, r->lodPixels});
    }

    if (Light* light = Light::Main()) {
        LightDraw& ld = f.light;
        ld.present = true;
        Quaternion rot = light->GetTransform()->Rotation();
        ld.towardLight = -(rot * Vector3::Forward()).Normalized();
        ld.color = light->color;
        ld.intensity = light->intensity;
        ld.shadows = rs.shadows && light->shadows != LightShadows::None && !cameras.empty();
        ld.shadowStrength = light->shadowStrength;
        ld.shadowBias = light->shadowBias;
        if (ld.shadows) {
            // A box around the part of the main view that shadows cover.
            Camera* main = Camera::Main();
            if (!main) main = cameras.front();
            Transform* ct = main->GetTransform();
            float radius = rs.shadowDistance * 0.5f;
            Vector3 centre = ct->Position() + ct->Forward() * radius;
            // Snap the centre to shadow-map texels so that shadows do not shimmer as the camera moves.
            Matrix4x4 lightView = Matrix4x4::View({}, rot);
            Vector3 lc = lightView.MultiplyPoint3x4(centre);
            float texel = 2 * radius / std::max(rs.shadowMapSize, 1);
            lc.x = std::floor(lc.x / texel) * texel;
            lc.y = std::floor(lc.y / texel) * texel;
            Matrix4x4 proj = Matrix4x4::Ortho(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                              -lc.z - radius * 4, -lc.z + radius * 4);
            ld.lightViewProjection = proj * lightView;
            for (size_t i = 0; i < all.size(); ++i) {
                const MeshDraw& d = all[i];
                if (!d.castShadows || d.material->transparent) continue;
                Vector3 c;
                float r;
                Bounds(d, c, r);
                if (!InFrustum(ld.lightViewProjection, c, r)) continue;
                ld.casters.push_back(d);
                if (coarse[i].mesh) ld.casters.back().mesh = coarse[i].mesh;
            }
        }
    }

    std::vector<BillboardRenderer*> billboards;
    for (BillboardRenderer* b : e.FindObjectsOfType<BillboardRenderer>())
        if (b->Enabled()) billboards.push_back(b);
    std::vector<ParticleSystem*> particles;
    for (ParticleSystem* p : e.FindObjectsOfType<ParticleSystem>())
        if (p->Enabled() && p->ParticleCount() > 0) particles.push_back(p);

    for (Camera* cam : cameras) {
        CameraDraw cd;
        cd.view = cam->WorldToCameraMatrix();
        cd.projection = cam->ProjectionMatrix();
        cd.pixelRect = cam->PixelRect();
        cd.clearFlags = static_cast<int>(cam->clearFlags);
        cd.background = cam->backgroundColor;
        Matrix4x4 vp = cd.projection * cd.view;
        // Screen pixels per world unit of radius at one unit of depth.
        const float pixelsPerUnit = cd.pixelRect.height * 0.5f / std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
        for (size_t i = 0; i < all.size(); ++i) {
            if (!LayerVisible(cam->cullingMask, layers[i])) continue;
            Vector3 c;
            float r;
            Bounds(all[i], c, r);
            if (!InFrustum(vp, c, r)) continue;
            MeshDraw d = all[i];
            d.viewDepth = -cd.view.MultiplyPoint3x4(c).z;
            if (coarse[i].mesh && r * pixelsPerUnit < coarse[i].belowPixels * std::max(d.viewDepth, cam->nearClip))
                d.mesh = coarse[i].mesh;
            (d.material->transparent ? cd.transparent : cd.opaque).push_back(d);
        }
        std::sort(cd.transparent.begin(), cd.transparent.end(),
                  [](const MeshDraw& a, const MeshDraw& b) { return a.viewDepth > b.viewDepth; });
        // Opaque ones near to far, so that depth testing rejects hidden pixels early.
        std::sort(cd.opaque.begin(), cd.opaque.end(), [](const MeshDraw& a, const MeshDraw& b) {
            if (a.material->drawOrder != b.material->drawOrder) return a.material->drawOrder < b.material->drawOrder;
            return a.viewDepth < b.viewDepth;
        });

        Transform* ct = cam->GetTransform();
        Vector3 camRight = ct->Right(), camUp = ct->Up(), camPos = ct->Position();
        struct Keyed {
            float depth;
            SpriteBatch batch;
        };
        std::vector<Keyed> sprites;
        for (BillboardRenderer* b : billboards) {
            if (!LayerVisible(cam->cullingMask, b->GetGameObject()->Layer())) continue;
            Transform* t = b->GetTransform();
            Vector3 p = t->Position();
            Vector3 s = t->LossyScale();
            float depth = Vector3::Dot(p - camPos, ct->Forward());
            if (depth < cam->nearClip) continue;
            float rad = b->rotation * Mathf::Deg2Rad;
            Vector3 r = (camRight * std::cos(rad) + camUp * std::sin(rad)) * (b->size.x * s.x * 0.5f);
            Vector3 u = (camUp * std::cos(rad) - camRight * std::sin(rad)) * (b->size.y * s.y * 0.5f);
            const Texture* tex = b->texture ? b->texture.get() : Texture::White();
            // Neighbours of one texture join one batch.
            if (!sprites.empty() && sprites.back().batch.texture == tex && sprites.back().batch.additive == b->additive &&
                std::fabs(sprites.back().depth - depth) < 1.0f) {
                AddQuad(sprites.back().batch, p, r, u, b->uvRect, PackColor(b->color));
                continue;
            }
            Keyed k{depth, {tex, b->additive, {}}};
            AddQuad(k.batch, p, r, u, b->uvRect, PackColor(b->color));
            sprites.push_back(std::move(k));
        }
        for (ParticleSystem* ps : particles) {
            if (!LayerVisible(cam->cullingMask, ps->GetGameObject()->Layer())) continue;
            Transform* t = ps->GetTransform();
            Vector3 origin = ps->worldSpace ? Vector3{} : t->Position();
            Keyed k{Vector3::Dot(t->Position() - camPos, ct->Forward()),
                    {ps->texture ? ps->texture.get() : ParticleSystem::DefaultTexture().get(), ps->additive, {}}};
            k.batch.vertices.reserve(ps->Particles().size() * 4);
            for (const Particle& p : ps->Particles()) {
                float f = Mathf::Clamp01(p.age / p.lifetime);
                Color c{Mathf::Lerp(ps->startColor.r, ps->endColor.r, f), Mathf::Lerp(ps->startColor.g, ps->endColor.g, f),
                        Mathf::Lerp(ps->startColor.b, ps->endColor.b, f), Mathf::Lerp(ps->startColor.a, ps->endColor.a, f)};
                float half = p.size * Mathf::Lerp(1, ps->endSizeScale, f) * 0.5f;
                float rad = p.rotation * Mathf::Deg2Rad;
                Vector3 r = (camRight * std::cos(rad) + camUp * std::sin(rad)) * half;
                Vector3 u = (camUp * std::cos(rad) - camRight * std::sin(rad)) * half;
                AddQuad(k.batch, origin + p.position, r, u, {0, 0, 1, 1}, PackColor(c));
            }
            sprites.push_back(std::move(k));
        }
        std::stable_sort(sprites.begin(), sprites.end(), [](const Keyed& a, const Keyed& b) { return a.depth > b.depth; });
        for (Keyed& k : sprites) cd.sprites.push_back(std::move(k.batch));
        f.cameras.push_back(std::move(cd));
    }
    return f;
}

void RenderSystem::Render()
{
    if (!_backend->Draws()) return;
    // Reset before the first draw; EndFrame copies the numbers after the overlay, so they span
    // both calls.
    _backend->stats = {};
    _backend->DrawScene(GatherScene());
    _ui.Clear();
    Engine& e = Engine::Current();
    if (auto* source = e.Get<UiSource>()) source->BuildUi(_ui);
    _backend->DrawUi(_ui);
}

void RenderSystem::EndFrame()
{
    if (!_backend->Draws()) return;
    Engine& e = Engine::Current();
    _overlay.Clear();
    if (auto* queue = e.Get<GuiQueue>()) {
        float h = static_cast<float>(e.ScreenHeight());
        for (const GuiDrawCall& call : queue->Calls()) {
            Rect r = call.screenRect;
            // Flips y from a bottom to a top origin: on a screen 720 high, a rectangle at y 20
            // with height 50 starts at 650.
            _overlay.AddRect(call.texture, {r.x, h - r.y - r.height, r.width, r.height}, {0, 0, 1, 1}, call.color);
        }
    }
    if (!_overlay.Batches().empty()) _backend->DrawUi(_overlay);
    // After the overlay, so captures include it, and before presenting. A failure does not stop
    // the remaining paths, and the flag tells how the last one went.
    for (const std::string& path : _captures) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        _lastCaptureOk = _backend->ReadPixels(rgba, w, h) && ScreenCapture::WritePng(path, w, h, rgba);
        if (!_lastCaptureOk) common::Log::Error("screen capture failed: " + path);
    }
    // Failed captures are dropped too, not tried again next frame.
    _captures.clear();
    _backend->Present();
    _lastStats = _backend->stats;
}

namespace ScreenCapture {
bool CaptureScreenshot(const std::string& filename)
{
    Engine& e = Engine::Current();
    RenderSystem* rs = e.Get<RenderSystem>();
    if (!rs) {
        common::Log::Error("screen capture refused: no renderer");
        return false;
    }
    std::filesystem::path p(filename);
    if (filename.empty()) return false;
    // A relative name goes below the persistent data folder; an absolute path is used as it is.
    if (p.is_relative()) p = std::filesystem::path(Application::PersistentDataPath()) / p;
    return rs->RequestCapture(p.string());
}
}  // namespace ScreenCapture

}  // namespace engine
