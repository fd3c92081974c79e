#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/BakedOutline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace engine {

void VertexHelper::AddQuad(Rect r, Rect uv, Color c)
{
    // Positions run upwards but image space runs downwards, so the bottom corners take uv.y +
    // uv.height. IsPlainQuad relies on this vertex and index order.
    uint32_t a = AddVert({r.x, r.y, 0}, c, {uv.x, uv.y + uv.height});
    uint32_t b = AddVert({r.x, r.y + r.height, 0}, c, {uv.x, uv.y});
    uint32_t d = AddVert({r.x + r.width, r.y + r.height, 0}, c, {uv.x + uv.width, uv.y});
    uint32_t e = AddVert({r.x + r.width, r.y, 0}, c, {uv.x + uv.width, uv.y + uv.height});
    AddTriangle(a, b, d);
    AddTriangle(a, d, e);
}

void Graphic::Awake()
{
    if (!GetComponent<RectTransform>()) GetGameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::PopulateMesh(VertexHelper& vh)
{
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    vh.AddQuad(rt->GetRect(), UiAtlas::WhiteUv(), color);
}

const Texture* Graphic::MainTexture() const { return UiAtlas::WhitePage(); }

void Graphic::PopulatePages(std::vector<VertexHelper>& pages)
{
    pages.resize(1);
    pages[0].texture = MainTexture();
    PopulateMesh(pages[0]);
}

namespace {
// Appends one shifted, recoloured copy of the first count vertices and rebases its indices onto
// the output. The output vectors must not be those of vh, which is read while they grow.
void AddShifted(VertexHelper& vh, size_t count, size_t indexCount, Vector2 d, Color c, bool useAlpha,
                std::vector<UIVertex>& verts, std::vector<uint32_t>& idx)
{
    uint32_t base = static_cast<uint32_t>(verts.size());
    for (size_t i = 0; i < count; ++i) {
        UIVertex v = vh.vertices[i];
        v.position.x += d.x;
        v.position.y += d.y;
        // Only alpha can survive from the source vertex: an effect alpha of 0.5 over a vertex
        // alpha of 0.5 gives 0.25.
        float a = useAlpha ? c.a * v.color.a : c.a;
        v.color = {c.r, c.g, c.b, a};
        verts.push_back(v);
    }
    for (size_t i = 0; i < indexCount; ++i) idx.push_back(base + vh.indices[i]);
}
}  // namespace

namespace {

// A quad as AddQuad makes it, at indices i..i+5: corners bottom left, top left, top right,
// bottom right, one alpha, an upright rectangle with its picture upright.
bool IsPlainQuad(const VertexHelper& vh, size_t i)
{
    const auto& x = vh.indices;
    const uint32_t k = x[i];
    // The caller guarantees six indices from i on. They must read k, k+1, k+2, k, k+2, k+3.
    if (k + 3 >= vh.vertices.size() || x[i + 1] != k + 1 || x[i + 2] != k + 2 || x[i + 3] != k || x[i + 4] != k + 2 ||
        x[i + 5] != k + 3)
        return false;
    const UIVertex &a = vh.vertices[k], &b = vh.vertices[k + 1], &d = vh.vertices[k + 2], &e = vh.vertices[k + 3];
    // The strict comparisons also keep the texel width and height above zero, which
    // AddComposedCopies divides by. Red, green and blue are not compared because the effect colour
    // replaces them.
    return a.position.x == b.position.x && d.position.x == e.position.x && a.position.y == e.position.y &&
           b.position.y == d.position.y && a.uv.x == b.uv.x && d.uv.x == e.uv.x && a.uv.y == e.uv.y && b.uv.y == d.uv.y &&
           d.position.x > a.position.x && b.position.y > a.position.y && d.uv.x > a.uv.x && a.uv.y > b.uv.y &&
           a.color.a == b.color.a && a.color.a == d.color.a && a.color.a == e.color.a;
}

// The four copies of a glyph-sized quad as one composed quad; false when it cannot be.
bool AddComposedCopies(const VertexHelper& vh, uint32_t k, const Texture* page, Vector2 distance, Color c,
                       bool useAlpha, VertexHelper& out)
{
    if (!page) return false;
    const UIVertex &a = vh.vertices[k], &d = vh.vertices[k + 2];
    const float pw = static_cast<float>(page->Width()), ph = static_cast<float>(page->Height());
    // The quad's picture in page texels: u from 0.25 to 0.5 on a page 1024 wide is x = 256, width
    // = 256.
    const Rect source{a.uv.x * pw, d.uv.y * ph, (d.uv.x - a.uv.x) * pw, (a.uv.y - d.uv.y) * ph};
    // Element units per texel; a picture stretched or shrunk far would compose too coarsely.
    const float sx = (d.position.x - a.position.x) / source.width, sy = (d.position.y - a.position.y) / source.height;
    if (sx < 0.25f || sx > 2 || sy < 0.25f || sy > 2) return false;
    // The distance is converted to texels, so 1 unit at sx = 0.5 becomes 2 texels. The effect's
    // alpha goes into the picture here and must not be applied again to the vertices.
    const auto picture = BakedOutline::Compose(page, source, {distance.x / sx, distance.y / sy}, c.a);
    if (!picture) return false;
    // Texel space runs downwards from the top of the quad.
    const Rect& st = picture->sourceTexels;
    const float left = a.position.x + (st.x - source.x) * sx;
    // A composed picture starting 2 texels above the source, at sy = 0.5, raises the top edge by 1
    // unit.
    const float top = d.position.y - (st.y - source.y) * sy;
    const Rect r{left, top - st.height * sy, st.width * sx, st.height * sy};
    const Rect& pt = picture->pageTexels;
    // Just the graphic's own alpha is left to apply; the corner a speaks for all four, as
    // IsPlainQuad found them equal.
    const float alpha = useAlpha ? a.color.a : 1;
    out.AddQuad(r, {pt.x / pw, pt.y / ph, pt.width / pw, pt.height / ph}, {c.r, c.g, c.b, alpha});
    return true;
}

}  // namespace

void Outline::ModifyMesh(VertexHelper& vh)
{
    if (!IsActiveAndEnabled() || vh.vertices.empty()) return;
    const Graphic* graphic = GetComponent<Graphic>();
    const Texture* page = vh.texture ? vh.texture : graphic ? graphic->MainTexture() : nullptr;
    // Behind the original: one composed quad per plain quad, four shifted copies of the rest.
    VertexHelper composed, rest;
    for (size_t i = 0; i < vh.indices.size();) {
        if (i + 6 <= vh.indices.size() && IsPlainQuad(vh, i) &&
            AddComposedCopies(vh, vh.indices[i], page, effectDistance, effectColor, useGraphicAlpha, composed)) {
            i += 6;
            continue;
        }
        const size_t n = std::min<size_t>(3, vh.indices.size() - i);
        for (size_t j = 0; j < n; ++j) {
            rest.indices.push_back(static_cast<uint32_t>(rest.vertices.size()));
            rest.vertices.push_back(vh.vertices[vh.indices[i + j]]);
        }
        i += n;
    }
    std::vector<UIVertex> verts = std::move(composed.vertices);
    std::vector<uint32_t> idx = std::move(composed.indices);
    const size_t n = rest.vertices.size(), ni = rest.indices.size();
    Vector2 d = effectDistance;
    for (Vector2 o : {Vector2{d.x, d.y}, Vector2{d.x, -d.y}, Vector2{-d.x, d.y}, Vector2{-d.x, -d.y}})
        AddShifted(rest, n, ni, o, effectColor, useGraphicAlpha, verts, idx);
    uint32_t base = static_cast<uint32_t>(verts.size());
    verts.insert(verts.end(), vh.vertices.begin(), vh.vertices.end());
    for (uint32_t i : vh.indices) idx.push_back(base + i);
    vh.vertices = std::move(verts);
    vh.indices = std::move(idx);
}

void Shadow::ModifyMesh(VertexHelper& vh)
{
    if (!IsActiveAndEnabled() || vh.vertices.empty()) return;
    size_t n = vh.vertices.size(), ni = vh.indices.size();
    std::vector<UIVertex> verts;
    std::vector<uint32_t> idx;
    // The graphic's alpha is always multiplied in, so a fading element fades its shadow too. For
    // one quad this writes 4 vertices, base becomes 4, and the result has 8 vertices and 12
    // indices.
    AddShifted(vh, n, ni, effectDistance, effectColor, true, verts, idx);
    uint32_t base = static_cast<uint32_t>(verts.size());
    verts.insert(verts.end(), vh.vertices.begin(), vh.vertices.end());
    for (uint32_t i : vh.indices) idx.push_back(base + i);
    vh.vertices = std::move(verts);
    vh.indices = std::move(idx);
}

}  // namespace engine
