#pragma once
// What the renderer hands a backend each frame, and the backend interface: the GL backend
// draws it into a window or an offscreen surface; the null backend draws nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"

namespace engine {

struct MeshDraw {
    const Mesh* mesh;
    const Material* material;
    Matrix4x4 model;
    Matrix4x4 normalMatrix;  // rotation and inverse scale
    bool castShadows;
    bool receiveShadows;
    float viewDepth;  // distance along the view, for sorting transparent ones
};

// Camera-facing quads of one texture: billboards and particles.
struct SpriteVertex {
    Vector3 position;
    float u, v;
    uint32_t rgba;
};
struct SpriteBatch {
    const Texture* texture;
    bool additive;
    std::vector<SpriteVertex> vertices;  // four per quad
};

struct CameraDraw {
    Matrix4x4 view;
    Matrix4x4 projection;
    Rect pixelRect;  // bottom-left origin
    int clearFlags;  // CameraClearFlags
    Color background;
    std::vector<MeshDraw> opaque;
    std::vector<MeshDraw> transparent;  // far to near
    std::vector<SpriteBatch> sprites;   // far to near
};

struct LightDraw {
    bool present = false;
    Vector3 towardLight{0, 1, 0};
    Color color = Color::White();
    float intensity = 1;
    bool shadows = false;
    float shadowStrength = 0.7f;
    float shadowBias = 0.002f;
    Matrix4x4 lightViewProjection;  // world to the shadow map's clip space
    std::vector<MeshDraw> casters;
};

struct SceneFrame {
    int width = 0, height = 0;
    Color ambient;
    int shadowMapSize = 1024;
    LightDraw light;
    std::vector<CameraDraw> cameras;  // in drawing order
};

struct RenderStats {
    int drawCalls = 0;    // every draw call of the frame
    int uiDrawCalls = 0;  // of them, the interface and the overlay
    int triangles = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // False for the null backend: nothing is gathered or drawn.
    virtual bool Draws() const = 0;
    // Pixel size of the surface drawn into.
    virtual void SurfaceSize(int& w, int& h) const = 0;
    virtual void DrawScene(const SceneFrame&) {}
    virtual void DrawUi(const UiDrawList&) {}
    // The last frame's pixels, rows top to bottom; false when there are none.
    virtual bool ReadPixels(std::vector<uint8_t>& /*rgba*/, int& /*w*/, int& /*h*/) { return false; }
    virtual void Present() {}
    // A window's full-screen state; false where there is no window.
    virtual bool SetFullscreen(bool) { return false; }
    virtual bool IsFullscreen() const { return false; }

    RenderStats stats;
};

// Draws nothing; keeps the screen size it was given.
class NullRenderBackend : public RenderBackend {
public:
    NullRenderBackend(int w, int h) : _w(w), _h(h) {}
    bool Draws() const override { return false; }
    void SurfaceSize(int& w, int& h) const override
    {
        w = _w;
        h = _h;
    }

private:
    int _w, _h;
};

}  // namespace engine
