#include "game/assets/MeshBatch.h"

#include <cmath>

#include "engine/render/Matrix4x4.h"
#include "engine/render/UiDrawList.h"

namespace game {

using namespace engine;

void MeshBatch::Add(const Mesh& mesh, Vector3 pos, Quaternion rot, Vector3 scale, Color tint)
{
    Append(mesh, pos, rot, scale, nullptr, PackColor(tint));
}

void MeshBatch::AddOwnUv(const Mesh& mesh, Vector3 pos, Quaternion rot, Vector3 scale, Vector2 uvScale)
{
    Append(mesh, pos, rot, scale, &uvScale, PackColor(Color::White()));
}

// A null uvScale selects projected texture coordinates. No component of scale may be 0, as the
// normals are divided by it.
void MeshBatch::Append(const Mesh& mesh, Vector3 pos, Quaternion rot, Vector3 scale, const Vector2* uvScale, uint32_t rgba)
{
    const Matrix4x4 m = Matrix4x4::TRS(pos, rot, scale);
    // Taken before the new vertices go in: after a part with 24 vertices, the next part's index 0
    // becomes 24.
    const uint32_t base = static_cast<uint32_t>(_vertices.size());
    for (const MeshVertex& v : mesh.Vertices()) {
        Vector3 p = m.MultiplyPoint3x4(v.position);
        // Normals take the inverse scale so that stretched boxes stay lit right.
        Vector3 n = (rot * Vector3{v.normal.x / scale.x, v.normal.y / scale.y, v.normal.z / scale.z}).Normalized();
        // Project along the axis the surface faces most.
        float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
        // Uses the placed position, so neighbouring parts continue the same pattern; on a tie y
        // wins, then z.
        Vector2 uv = ay >= ax && ay >= az ? Vector2{p.x, p.z} : az >= ax ? Vector2{p.x, p.y} : Vector2{p.z, p.y};
        if (uvScale) uv = {v.uv.x * uvScale->x, v.uv.y * uvScale->y};
        else uv = uv / _tile;
        _vertices.push_back({p, n, uv, rgba});
    }
    for (uint32_t i : mesh.Indices()) _indices.push_back(base + i);
}

void MeshBatch::AddBox(Vector3 centre, Vector3 size, Vector3 euler)
{
    Add(*Primitives::Box(), centre, Quaternion::Euler(euler), size);
}

void MeshBatch::AddCoveredBox(Vector3 centre, Vector3 size, Vector3 euler)
{
    static const MeshRef sides = [] {
        const MeshRef box = Primitives::Box();
        std::vector<uint32_t> kept;
        const auto& idx = box->Indices();
        for (size_t i = 0; i + 2 < idx.size(); i += 3)
            if (box->Vertices()[idx[i]].normal.y < 0.5f) kept.insert(kept.end(), {idx[i], idx[i + 1], idx[i + 2]});
        return std::make_shared<const Mesh>(box->Vertices(), std::move(kept));
    }();
    Add(*sides, centre, Quaternion::Euler(euler), size);
}

MeshRef MeshBatch::Build() const { return std::make_shared<const Mesh>(_vertices, _indices); }

}  // namespace game
