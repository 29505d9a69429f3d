/*
 * Generates the built-in meshes on demand and keeps mesh bounds up to date. Primitive looks in the
 * cache, and for a known name not built yet it runs the matching builder, computes the bounds and
 * stores the result. The builders append to the mesh's vertex, normal, uv and index arrays through
 * AddQuad, Lathe and AddDisc, or directly for the plane. Every index is offset by the vertices
 * already present, so parts can be combined in one mesh. All triangles wind clockwise seen from
 * the front.
 */
#include "platform/render/Mesh.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "platform/core/Reflect.h"

GP_REGISTER(Mesh)

void Mesh::MarkChanged() {
    // Call this after editing the arrays: the new version number tells holders of an older one
    // that the data changed, and the bounds are stale until then.
    ++version_;
    if (vertices.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starts as a zero-size box on the first vertex, so the result is not stretched towards some
    // other starting point.
    Bounds b(vertices[0], Vector3::zero());
    for (const Vector3& v : vertices) b.Encapsulate(v);
    bounds_ = b;
}

namespace {
constexpr float kPi = 3.14159265358979f;

// right and up are half-extents, so the quad is twice as long each way. They must point right and
// up as seen by a viewer facing the front; swapping or negating one of them turns the winding
// against the normal.
void AddQuad(Mesh& m, Vector3 center, Vector3 right, Vector3 up, Vector3 normal) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    const Vector3 corners[4] = {center - right - up, center - right + up, center + right + up,
                                center + right - up};
    const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        m.vertices.push_back(corners[i]);
        m.normals.push_back(normal);
        m.uv.push_back(uvs[i]);
    }
    // Clockwise seen from the front in a left-handed frame.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.triangles.push_back(base + i);
}

// Each face gets its own 4 vertices, 24 in all, because a corner shared by three faces could not
// carry three different normals.
void BuildCube(Mesh& m) {
    const float h = 0.5f;
    AddQuad(m, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
    AddQuad(m, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});
    AddQuad(m, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
    AddQuad(m, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});
    AddQuad(m, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
    AddQuad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});
}

// A lathe around y: rings of (radius, y, normal) profiles.
struct ProfilePoint {
    float radius, y;
    Vector2 normal;  // (outward, up)
    float v;
};
// The profile must run from bottom to top, otherwise the triangles face inwards.
void Lathe(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (const ProfilePoint& p : profile) {
        // The last vertex of a ring repeats the first position but has u = 1, so the texture ends
        // at the seam instead of running backwards across the last segment.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * s / segments;
            const float c = std::cos(a), sn = std::sin(a);
            m.vertices.push_back({p.radius * c, p.y, p.radius * sn});
            m.normals.push_back(Vector3(p.normal.x * c, p.normal.y, p.normal.x * sn).normalized());
            m.uv.push_back({static_cast<float>(s) / segments, p.v});
        }
    }
    // Vertices per ring, seam copy included. With 24 segments and base 0 the first cell has a = 0,
    // b = 1, c = 25 and d = 26.
    const uint32_t row = segments + 1;
    for (uint32_t r = 0; r + 1 < profile.size(); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t a = base + r * row + s, b = a + 1, c = a + row, d = c + 1;
            for (uint32_t i : {a, c, d, a, d, b}) m.triangles.push_back(i);
        }
}

void AddDisc(Mesh& m, float y, float radius, int segments, bool up) {
    // The rim follows the centre at center + 1, again with its first point repeated at the end, so
    // the last triangle needs no wrap-around.
    const auto center = static_cast<uint32_t>(m.vertices.size());
    const Vector3 n(0, up ? 1.0f : -1.0f, 0);
    m.vertices.push_back({0, y, 0});
    m.normals.push_back(n);
    m.uv.push_back({0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * s / segments;
        m.vertices.push_back({radius * std::cos(a), y, radius * std::sin(a)});
        m.normals.push_back(n);
        m.uv.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s) {
        const uint32_t a = center + 1 + s, b = a + 1;
        // The angle runs from +x towards +z, which is counter-clockwise seen from above, so the
        // upper side takes the rim points in reverse order.
        if (up) {
            for (uint32_t i : {center, b, a}) m.triangles.push_back(i);
        } else {
            for (uint32_t i : {center, a, b}) m.triangles.push_back(i);
        }
    }
}

void BuildSphere(Mesh& m, int rings, int segments) {
    std::vector<ProfilePoint> p;
    for (int r = 0; r <= rings; ++r) {
        // Latitude from -90 to 90 degrees. The first and last rings shrink to the poles, where
        // each copy of the point keeps its own u.
        const float phi = -kPi / 2 + kPi * r / rings;
        p.push_back({0.5f * std::cos(phi),
                     0.5f * std::sin(phi),
                     {std::cos(phi), std::sin(phi)},
                     static_cast<float>(r) / rings});
    }
    Lathe(m, p, segments);
}

// The equator is written twice, at y = -0.5 with v = 0.25 and at y = 0.5 with v = 0.75. Lathe
// joins these two rings into the straight wall, giving a total height of 2.
void BuildCapsule(Mesh& m) {
    std::vector<ProfilePoint> p;
    const int cap = 8;
    for (int r = 0; r <= cap; ++r) {  // lower hemisphere
        const float phi = -kPi / 2 + (kPi / 2) * r / cap;
        p.push_back({0.5f * std::cos(phi),
                     -0.5f + 0.5f * std::sin(phi),
                     {std::cos(phi), std::sin(phi)},
                     0.25f * r / cap});
    }
    for (int r = 0; r <= cap; ++r) {  // upper hemisphere
        const float phi = (kPi / 2) * r / cap;
        p.push_back({0.5f * std::cos(phi),
                     0.5f + 0.5f * std::sin(phi),
                     {std::cos(phi), std::sin(phi)},
                     0.75f + 0.25f * r / cap});
    }
    Lathe(m, p, 24);
}

void BuildCylinder(Mesh& m) {
    // Two rings make the wall. The discs add rim vertices of their own, so the edge stays hard,
    // with outward normals on the wall and vertical ones on the caps.
    Lathe(m, {{0.5f, -1, {1, 0}, 0}, {0.5f, 1, {1, 0}, 1}}, 24);
    AddDisc(m, 1, 0.5f, 24, true);
    AddDisc(m, -1, 0.5f, 24, false);
}

void BuildPlane(Mesh& m) {
    // 10 x 10 cells so that per-vertex fog and lighting look right on large floors.
    const int n = 10;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            m.vertices.push_back({-5.0f + x, 0, -5.0f + z});
            m.normals.push_back({0, 1, 0});
            m.uv.push_back({static_cast<float>(x) / n, static_cast<float>(z) / n});
        }
    for (uint32_t z = 0; z < static_cast<uint32_t>(n); ++z)
        for (uint32_t x = 0; x < static_cast<uint32_t>(n); ++x) {
            // A row holds n + 1 = 11 vertices, so the first cell uses 0, 1, 11 and 12.
            const uint32_t a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            for (uint32_t i : {a, c, d, a, d, b}) m.triangles.push_back(i);
        }
}

std::map<std::string, std::unique_ptr<Mesh>, std::less<>>& Cache() {
    // std::less<> lets find take a string_view without building a string. The map owns the meshes
    // and drops none while the program runs, so pointers handed out by Primitive stay valid.
    static std::map<std::string, std::unique_ptr<Mesh>, std::less<>> cache;
    return cache;
}
}  // namespace

bool Mesh::IsPrimitiveName(std::string_view name) {
    // Keep this list in step with the branches in Primitive: a name added only here would be built
    // as a quad by the final else.
    for (const char* n : {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"})
        if (name == n) return true;
    return false;
}

Mesh* Mesh::Primitive(std::string_view name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second.get();
    if (!IsPrimitiveName(name)) return nullptr;
    auto m = std::make_unique<Mesh>();
    m->name = std::string(name);
    if (name == "Cube")
        BuildCube(*m);
    else if (name == "Sphere")
        BuildSphere(*m, 12, 24);
    else if (name == "Capsule")
        BuildCapsule(*m);
    else if (name == "Cylinder")
        BuildCylinder(*m);
    else if (name == "Plane")
        BuildPlane(*m);
    else
        AddQuad(*m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
    // Has to follow the builder, since the bounds are computed from the finished vertices.
    m->MarkChanged();
    // Taken before the move below, which leaves m empty.
    Mesh* raw = m.get();
    cache.emplace(std::string(name), std::move(m));
    return raw;
}
