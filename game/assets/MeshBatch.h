#pragma once
// Static geometry merged into one mesh per material, so that a whole arena (or one rigid
// piece of a model) draws in one call. Parts are placed by position, rotation and scale,
// each with a tint of its own kept in its vertices; their texture coordinates come from where
// they stand, so one texture tiles evenly across walls and floors of every size.
#include <vector>

#include "engine/render/Mesh.h"

namespace game {

class MeshBatch {
public:
    // World units per repeat of the texture.
    explicit MeshBatch(float tile = 2) : _tile(tile) {}

    void Add(const engine::Mesh& mesh, engine::Vector3 pos, engine::Quaternion rot, engine::Vector3 scale,
             engine::Color tint = engine::Color::White());
    // Keeps the mesh's own texture coordinates, times uvScale (a picture that must span a face).
    void AddOwnUv(const engine::Mesh& mesh, engine::Vector3 pos, engine::Quaternion rot, engine::Vector3 scale,
                  engine::Vector2 uvScale);
    void AddBox(engine::Vector3 centre, engine::Vector3 size, engine::Vector3 euler = {0, 0, 0});
    // A box whose top always lies under something at least as wide (a level of a cliff under
    // the one above): the top is left out, as it is never seen and hidden pixels still cost.
    void AddCoveredBox(engine::Vector3 centre, engine::Vector3 size, engine::Vector3 euler = {0, 0, 0});
    bool Empty() const { return _indices.empty(); }
    engine::MeshRef Build() const;

private:
    void Append(const engine::Mesh& mesh, engine::Vector3 pos, engine::Quaternion rot, engine::Vector3 scale,
                const engine::Vector2* uvScale, uint32_t rgba);
    float _tile;
    std::vector<engine::MeshVertex> _vertices;
    std::vector<uint32_t> _indices;
};

}  // namespace game
