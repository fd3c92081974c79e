#pragma once
// Screen-space geometry of the interface for one frame: vertices in pixels (bottom-left
// origin), texture coordinates in image space (v = 0 is the top row), triangles, and batches that share one texture and clip rectangle. Consecutive
// additions with the same texture and clip join the same batch, so the interface draws in
// as many calls as it changes textures.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct UiDrawVertex {
    float x, y;
    float u, v;
    uint32_t rgba;  // bytes r, g, b, a in memory order
};

struct UiBatch {
    const Texture* texture;
    uint32_t firstIndex;
    uint32_t indexCount;
    bool clip;
    Rect clipRect;  // pixels, bottom-left origin
};

uint32_t PackColor(Color c);

class UiDrawList {
public:
    // Starts a batch or extends the last one; returns the index of the first new vertex.
    uint32_t Begin(const Texture* texture, bool clip, Rect clipRect);
    void AddVertex(float x, float y, float u, float v, uint32_t rgba) { _vertices.push_back({x, y, u, v, rgba}); }
    void AddIndex(uint32_t i)
    {
        _indices.push_back(i);
        ++_batches.back().indexCount;
    }
    // A rectangle (pixels, bottom-left origin) showing the part uv of the texture, given in
    // image space (0..1 from the top left).
    void AddRect(const Texture* texture, Rect r, Rect uv, Color c);
    void Clear();

    const std::vector<UiDrawVertex>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    const std::vector<UiBatch>& Batches() const { return _batches; }

private:
    std::vector<UiDrawVertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<UiBatch> _batches;
};

// Produces the interface of a frame (the UI toolkit's system implements it).
class UiSource {
public:
    virtual ~UiSource() = default;
    virtual void BuildUi(UiDrawList& out) = 0;
};

}  // namespace engine
