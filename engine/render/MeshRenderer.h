#pragma once
// Draws a mesh with a material at its object's transform.
#include "engine/anim/ColorTarget.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component, public ColorTarget {
public:
    MeshRef mesh;
    MaterialRef material;  // null: white
    bool castShadows = true;
    bool receiveShadows = true;
    // A coarser copy of the mesh, drawn where the object is small on screen (its bounding
    // sphere under lodPixels in radius) and into the shadow map. Make it differ from the mesh
    // by less than half a pixel at that size and by less than a shadow-map texel.
    MeshRef lodMesh;
    float lodPixels = 0;

    // The material's colour (animation clips drive it). A shared material changes everywhere.
    Color GetColor() const override { return material ? material->color : Color::White(); }
    void SetColor(Color c) override
    {
        if (!material) material = std::make_shared<Material>();
        material->color = c;
    }

    // A primitive with a fresh material of that colour, on a new object.
    static MeshRenderer* CreatePrimitive(PrimitiveType type, Color color, Transform* parent = nullptr);
};

}  // namespace engine
