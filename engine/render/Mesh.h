#pragma once
// Triangle meshes with positions, normals and texture coordinates, and the procedural
// primitives the game builds its art from. Triangles face out clockwise, seen from the front.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
    uint32_t rgba = 0xffffffffu;  // bytes r, g, b, a in memory order; tints the material's colour
};

class Mesh {
public:
    Mesh();
    Mesh(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices);
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::vector<MeshVertex>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    void Set(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices);
    int TriangleCount() const { return static_cast<int>(_indices.size() / 3); }
    // Whether any vertex has a colour other than white (drawn with the vertex colours then).
    bool HasVertexColors() const { return _vertexColors; }
    // Local bounds.
    Vector3 BoundsMin() const { return _min; }
    Vector3 BoundsMax() const { return _max; }
    uint64_t Id() const { return _id; }
    uint32_t Revision() const { return _revision; }

private:
    std::vector<MeshVertex> _vertices;
    std::vector<uint32_t> _indices;
    Vector3 _min, _max;
    bool _vertexColors = false;
    uint64_t _id;
    uint32_t _revision = 1;
};

using MeshRef = std::shared_ptr<const Mesh>;

// Puts every triangle into clockwise-from-the-front order, judged by its vertex normals.
void FaceOut(const std::vector<MeshVertex>& vertices, std::vector<uint32_t>& indices);

// Unit-sized primitives centred on the origin (the plane lies in y = 0, 10 x 10 units).
// Each call with the same arguments returns the same shared mesh on this thread.
enum class PrimitiveType { Box, Sphere, Cylinder, Cone, Capsule, Plane, Quad };
namespace Primitives {
MeshRef Get(PrimitiveType type);
MeshRef Box(Vector3 size = Vector3::One());
MeshRef Sphere(int segments = 24, int rings = 16);
MeshRef Cylinder(int segments = 24);  // height 2, radius 0.5
MeshRef Cone(int segments = 24);      // height 1, base radius 0.5
MeshRef Capsule(int segments = 24);   // height 2, radius 0.5
MeshRef Plane();
MeshRef Quad();  // 1 x 1 in the xy plane, facing -z
}  // namespace Primitives

}  // namespace engine
