/*
 * Builds the procedural primitives and fills meshes with checked triangle data. A primitive is
 * looked up in a per-thread cache; on a miss its vertices and indices are collected in a builder,
 * for round shapes through the lathe and disc helpers. Winding is settled last, from the normals,
 * so the shape code may emit triangles in either order. Filling a mesh also renews its bounds and
 * colour flag and raises its revision.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

namespace engine {

namespace {
// Atomic because each thread builds its own primitives; counting starts at 1, so 0 is not handed
// out first.
std::atomic<uint64_t> g_nextMeshId{1};
}  // namespace

// Compares the cross product of two edges with the sum of the corner normals and swaps two corners
// when they oppose. For the quad facing -z, edges (1,0,0) and (1,1,0) give (0,0,1), the dot
// product is negative, and the triangle is turned. Zero-area triangles stay as they are. The
// indices must already be in range.
void FaceOut(const std::vector<MeshVertex>& v, std::vector<uint32_t>& idx)
{
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vector3 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        Vector3 n = v[idx[i]].normal + v[idx[i + 1]].normal + v[idx[i + 2]].normal;
        if (Vector3::Dot(Vector3::Cross(b - a, c - a), n) < 0) std::swap(idx[i + 1], idx[i + 2]);
    }
}

namespace {

struct Builder {
    std::vector<MeshVertex> v;
    std::vector<uint32_t> i;
    uint32_t Add(Vector3 p, Vector3 n, Vector2 uv)
    {
        v.push_back({p, n, uv});
        return static_cast<uint32_t>(v.size() - 1);
    }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        i.insert(i.end(), {a, b, c, a, c, d});
    }
    // Moves both vectors into the mesh, so a builder serves for one mesh only.
    MeshRef Build()
    {
        FaceOut(v, i);
        return std::make_shared<const Mesh>(std::move(v), std::move(i));
    }
};

// A surface of revolution around y: profile points (radius, y) with their 2D normals.
void Lathe(Builder& b, const std::vector<std::pair<Vector2, Vector2>>& profile, int segments, float vScale)
{
    // Rows are counted from here, so the builder may already hold other parts.
    uint32_t base = static_cast<uint32_t>(b.v.size());
    for (size_t p = 0; p < profile.size(); ++p) {
        auto [pt, nn] = profile[p];
        // One vertex more than segments: the last lies on the first but has u = 1 instead of 0, so
        // the texture does not run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * Mathf::PI * s / segments;
            float ca = std::cos(a), sa = std::sin(a);
            b.Add({pt.x * ca, pt.y, pt.x * sa}, Vector3(nn.x * ca, nn.y, nn.x * sa).Normalized(),
                  {static_cast<float>(s) / segments, pt.y * vScale + 0.5f});
        }
    }
    uint32_t row = segments + 1;
    for (size_t p = 0; p + 1 < profile.size(); ++p)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = base + static_cast<uint32_t>(p) * row + s;
            b.Quad(a, a + 1, a + row + 1, a + row);
        }
}

// A flat cap as a fan around a centre vertex. It has its own rim vertices because the side's rim
// has other normals, and sharing them would round the edge in shading.
void Disc(Builder& b, float y, float radius, bool up, int segments)
{
    Vector3 n = up ? Vector3::Up() : Vector3(0, -1, 0);
    uint32_t centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(b.v.size());
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * Mathf::PI * s / segments;
        b.Add({radius * std::cos(a), y, radius * std::sin(a)}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s) b.i.insert(b.i.end(), {centre, first + s, first + s + 1});
}

// Every caller passes its own lambda type, so each primitive has a separate map and equal keys of
// two shapes cannot collide. The map holds a reference, which keeps a mesh alive until its thread
// ends.
template <class K, class F> MeshRef Cached(const K& key, F make)
{
    thread_local std::map<K, MeshRef> cache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    return cache[key] = make();
}
}  // namespace

Mesh::Mesh() : _id(g_nextMeshId++) {}

Mesh::Mesh(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices) : Mesh()
{
    Set(std::move(vertices), std::move(indices));
}

void Mesh::Set(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices)
{
    // Both checks come before the first member is changed, so a throw leaves the old contents,
    // bounds and revision in place.
    for (uint32_t i : indices)
        if (i >= vertices.size()) throw std::invalid_argument("mesh index out of range");
    if (indices.size() % 3 != 0) throw std::invalid_argument("mesh indices are not triangles");
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    // Starting from a real vertex keeps the origin out of the bounds of a mesh that lies away from
    // it.
    _min = _max = _vertices.empty() ? Vector3{} : _vertices[0].position;
    _vertexColors = false;
    for (const MeshVertex& v : _vertices) {
        _vertexColors |= v.rgba != 0xffffffffu;
        _min = {std::min(_min.x, v.position.x), std::min(_min.y, v.position.y), std::min(_min.z, v.position.z)};
        _max = {std::max(_max.x, v.position.x), std::max(_max.y, v.position.y), std::max(_max.z, v.position.z)};
    }
    // Tells holders of the same id that the contents changed. A mesh built with data is already at
    // 2, an empty one at 1.
    ++_revision;
}

namespace Primitives {

MeshRef Box(Vector3 size)
{
    return Cached(std::make_tuple(size.x, size.y, size.z), [size] {
        Builder b;
        Vector3 h = size * 0.5f;
        const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (Vector3 n : normals) {
            // Two axes spanning the face.
            Vector3 u = std::fabs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
            // The y faces take x as their first axis, since y would be parallel to the normal and
            // give a zero cross product here.
            Vector3 w = Vector3::Cross(n, u);
            // Corners of the cube from -1 to 1, scaled by the half size. For size (2,4,6), the
            // first corner of the +x face is (1,-1,-1) and becomes (1,-2,-3).
            auto corner = [&](float su, float sw) {
                Vector3 p = n + u * su + w * sw;
                return Vector3(p.x * h.x, p.y * h.y, p.z * h.z);
            };
            uint32_t a = b.Add(corner(-1, -1), n, {0, 0});
            uint32_t c1 = b.Add(corner(1, -1), n, {1, 0});
            uint32_t c2 = b.Add(corner(1, 1), n, {1, 1});
            uint32_t c3 = b.Add(corner(-1, 1), n, {0, 1});
            b.Quad(a, c1, c2, c3);
        }
        return b.Build();
    });
}

MeshRef Sphere(int segments, int rings)
{
    // Clamped before the key is made, so Sphere(1, 1) and Sphere(3, 2) share one mesh.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    return Cached(std::make_pair(segments, rings), [segments, rings] {
        Builder b;
        std::vector<std::pair<Vector2, Vector2>> profile;
        for (int r = 0; r <= rings; ++r) {
            // From the south pole at -90 degrees to the north pole at 90; with 16 rings, r = 8 is
            // the equator.
            float a = Mathf::PI * r / rings - Mathf::PI / 2;
            Vector2 n{std::cos(a), std::sin(a)};
            profile.push_back({n * 0.5f, n});
        }
        Lathe(b, profile, segments, 1);
        return b.Build();
    });
}

MeshRef Cylinder(int segments)
{
    segments = std::max(segments, 3);
    return Cached(std::make_pair(PrimitiveType::Cylinder, segments), [segments] {
        Builder b;
        Lathe(b, {{{0.5f, -1}, {1, 0}}, {{0.5f, 1}, {1, 0}}}, segments, 0.5f);
        Disc(b, 1, 0.5f, true, segments);
        Disc(b, -1, 0.5f, false, segments);
        return b.Build();
    });
}

MeshRef Cone(int segments)
{
    segments = std::max(segments, 3);
    return Cached(std::make_pair(PrimitiveType::Cone, segments), [segments] {
        Builder b;
        // Perpendicular to the side, which goes in by 0.5 over a height of 1: (1, 0.5) times
        // (-0.5, 1) is 0.
        Vector2 n = Vector2(1, 0.5f).Normalized();
        Lathe(b, {{{0.5f, -0.5f}, n}, {{0.0f, 0.5f}, n}}, segments, 1);
        Disc(b, -0.5f, 0.5f, false, segments);
        return b.Build();
    });
}

MeshRef Capsule(int segments)
{
    segments = std::max(segments, 3);
    return Cached(std::make_pair(PrimitiveType::Capsule, segments), [segments] {
        Builder b;
        std::vector<std::pair<Vector2, Vector2>> profile;
        const int cap = 8;
        for (int r = 0; r <= cap; ++r) {
            float a = Mathf::PI / 2 * r / cap - Mathf::PI / 2;
            Vector2 n{std::cos(a), std::sin(a)};
            profile.push_back({Vector2(n.x * 0.5f, n.y * 0.5f - 0.5f), n});
        }
        // The lower half ends at (0.5, -0.5) and this one starts at (0.5, 0.5), both with a level
        // normal, so the lathe joins them with the straight side.
        for (int r = 0; r <= cap; ++r) {
            float a = Mathf::PI / 2 * r / cap;
            Vector2 n{std::cos(a), std::sin(a)};
            profile.push_back({Vector2(n.x * 0.5f, n.y * 0.5f + 0.5f), n});
        }
        Lathe(b, profile, segments, 0.5f);
        return b.Build();
    });
}

MeshRef Plane()
{
    return Cached(std::make_pair(PrimitiveType::Plane, 0), [] {
        Builder b;
        const int n = 10;
        for (int z = 0; z <= n; ++z)
            for (int x = 0; x <= n; ++x)
                b.Add({x - 5.0f, 0, z - 5.0f}, Vector3::Up(), {static_cast<float>(x) / n, static_cast<float>(z) / n});
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                // Rows hold 11 vertices, so the cell at x = 3, z = 2 has corners 25, 26, 37 and
                // 36.
                uint32_t a = z * (n + 1) + x;
                b.Quad(a, a + 1, a + n + 2, a + n + 1);
            }
        return b.Build();
    });
}

MeshRef Quad()
{
    return Cached(std::make_pair(PrimitiveType::Quad, 0), [] {
        Builder b;
        Vector3 n{0, 0, -1};
        uint32_t a = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
        uint32_t c1 = b.Add({0.5f, -0.5f, 0}, n, {1, 0});
        uint32_t c2 = b.Add({0.5f, 0.5f, 0}, n, {1, 1});
        uint32_t c3 = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
        b.Quad(a, c1, c2, c3);
        return b.Build();
    });
}

MeshRef Get(PrimitiveType type)
{
    switch (type) {
    case PrimitiveType::Box: return Box();
    case PrimitiveType::Sphere: return Sphere();
    case PrimitiveType::Cylinder: return Cylinder();
    case PrimitiveType::Cone: return Cone();
    case PrimitiveType::Capsule: return Capsule();
    case PrimitiveType::Plane: return Plane();
    case PrimitiveType::Quad: return Quad();
    }
    // Reached only by a value outside the enum.
    return Box();
}

}  // namespace Primitives

}  // namespace engine
