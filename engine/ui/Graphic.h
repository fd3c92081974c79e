#pragma once
// Base of everything the interface draws: a colour, a texture and the triangles it makes in
// its rectangle. Before drawing, each mesh effect on the same object (outline, gradients)
// may rewrite the vertices: the per-vertex hook.
#include <cstdint>
#include <vector>

#include "engine/anim/ColorTarget.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class RectTransform;

struct UIVertex {
    Vector3 position;  // element units, relative to its pivot
    Color color;
    Vector2 uv;  // image space
};

class VertexHelper {
public:
    // The texture the triangles sample; none: their graphic's MainTexture.
    const Texture* texture = nullptr;
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    uint32_t AddVert(Vector3 p, Color c, Vector2 uv)
    {
        vertices.push_back({p, c, uv});
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
    // Corners bottom left, top left, top right, bottom right; uv rect in image space.
    void AddQuad(Rect r, Rect uv, Color c);
    void Clear()
    {
        texture = nullptr;
        vertices.clear();
        indices.clear();
    }
};

class Graphic : public Component, public ColorTarget {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }

    RectTransform* GetRectTransform() const;
    // Triangles in the element's own units; the default fills the rectangle with the colour.
    virtual void PopulateMesh(VertexHelper& vh);
    virtual const Texture* MainTexture() const;
    // The triangles grouped by the texture they sample, drawn in that order (the mesh
    // effects run on each group). The default is one group: PopulateMesh on MainTexture.
    // pages may hold cleared groups from before, to reuse.
    virtual void PopulatePages(std::vector<VertexHelper>& pages);

    // Colour multiplier a selectable sets for its pressed and disabled looks.
    Color stateTint = Color::White();

    void Awake() override;
};

// The per-vertex hook: runs after the graphic made its vertices, before they are drawn.
class BaseMeshEffect : public Component {
public:
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

// Four copies of the graphic behind the original, shifted diagonally by the distance, in the
// effect colour. The four copies of a glyph or picture quad are drawn as one quad whose
// picture is composed from them once (the same pixels at a quarter of the quads).
class Outline : public BaseMeshEffect {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    bool useGraphicAlpha = true;
    void ModifyMesh(VertexHelper& vh) override;
};

// One copy behind, shifted (a drop shadow).
class Shadow : public BaseMeshEffect {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace engine
