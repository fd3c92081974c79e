/*
 * Collects triangles into batches: Begin picks the batch, AddIndex then counts into the last one,
 * so Begin must come before any index.
 */
#include "engine/render/UiDrawList.h"

namespace engine {

uint32_t PackColor(Color c)
{
    // Adding 0.5 rounds to nearest: 0.5 becomes 128; clamping keeps a channel from spilling into
    // its neighbour.
    auto b = [](float v) { return static_cast<uint32_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

uint32_t UiDrawList::Begin(const Texture* texture, bool clip, Rect clipRect)
{
    if (!texture) texture = Texture::White();
    // Without clipping the rectangles are not compared, so leftover values don't split a batch.
    bool same = !_batches.empty() && _batches.back().texture == texture && _batches.back().clip == clip &&
                (!clip || _batches.back().clipRect == clipRect);
    if (!same) _batches.push_back({texture, static_cast<uint32_t>(_indices.size()), 0, clip, clipRect});
    return static_cast<uint32_t>(_vertices.size());
}

void UiDrawList::AddRect(const Texture* texture, Rect r, Rect uv, Color c)
{
    uint32_t base = Begin(texture, false, {});
    uint32_t rgba = PackColor(c);
    // uv is in image space (top-left origin); r grows upwards.
    AddVertex(r.x, r.y, uv.x, uv.y + uv.height, rgba);
    AddVertex(r.x + r.width, r.y, uv.x + uv.width, uv.y + uv.height, rgba);
    AddVertex(r.x + r.width, r.y + r.height, uv.x + uv.width, uv.y, rgba);
    AddVertex(r.x, r.y + r.height, uv.x, uv.y, rgba);
    // Two triangles sharing the diagonal from bottom left to top right.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) AddIndex(base + i);
}

void UiDrawList::Clear()
{
    _vertices.clear();
    _indices.clear();
    _batches.clear();
}

}  // namespace engine
