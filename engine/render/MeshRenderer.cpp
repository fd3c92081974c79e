/*
 * Makes a ready-to-draw object from a primitive type and a colour.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

MeshRenderer* MeshRenderer::CreatePrimitive(PrimitiveType type, Color color, Transform* parent)
{
    // Indexed by the enum's value, so the order must match PrimitiveType; the mesh is shared, the
    // material is not.
    static const char* names[] = {"Cube", "Sphere", "Cylinder", "Cone", "Capsule", "Plane", "Quad"};
    GameObject* go = GameObject::Create(names[static_cast<int>(type)], parent);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = Primitives::Get(type);
    r->material = std::make_shared<Material>(color);
    return r;
}

}  // namespace engine
