#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace engine {

void VertexHelper::AddQuad(Rect r, Rect uv, Color c)
{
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

namespace {
void AddShifted(VertexHelper& vh, size_t count, size_t indexCount, Vector2 d, Color c, bool useAlpha,
                std::vector<UIVertex>& verts, std::vector<uint32_t>& idx)
{
    uint32_t base = static_cast<uint32_t>(verts.size());
    for (size_t i = 0; i < count; ++i) {
        UIVertex v = vh.vertices[i];
        v.position.x += d.x;
        v.position.y += d.y;
        float a = useAlpha ? c.a * v.color.a : c.a;
        v.color = {c.r, c.g, c.b, a};
        verts.push_back(v);
    }
    for (size_t i = 0; i < indexCount; ++i) idx.push_back(base + vh.indices[i]);
}
}  // namespace

void Outline::ModifyMesh(VertexHelper& vh)
{
    if (!IsActiveAndEnabled() || vh.vertices.empty()) return;
    size_t n = vh.vertices.size(), ni = vh.indices.size();
    std::vector<UIVertex> verts;
    std::vector<uint32_t> idx;
    verts.reserve(n * 5);
    idx.reserve(ni * 5);
    Vector2 d = effectDistance;
    for (Vector2 o : {Vector2{d.x, d.y}, Vector2{d.x, -d.y}, Vector2{-d.x, d.y}, Vector2{-d.x, -d.y}})
        AddShifted(vh, n, ni, o, effectColor, useGraphicAlpha, verts, idx);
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
    AddShifted(vh, n, ni, effectDistance, effectColor, true, verts, idx);
    uint32_t base = static_cast<uint32_t>(verts.size());
    verts.insert(verts.end(), vh.vertices.begin(), vh.vertices.end());
    for (uint32_t i : vh.indices) idx.push_back(base + i);
    vh.vertices = std::move(verts);
    vh.indices = std::move(idx);
}

}  // namespace engine
