/*
 * Makes triangles for a named primitive and turns them into a Bullet shape: an exact triangle mesh
 * for static geometry, a convex hull on a body or when convex is set. For a static mesh the scaled
 * vertices and indices stay in the collider's state, where Bullet reads them in place. An earlier
 * shape must therefore be let go before BuildShape runs again.
 */
#include "platform/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/physics/PhysicsWorld.h"

GP_REGISTER(MeshCollider)

void MeshCollider::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("mesh", mesh);
    f("convex", convex);
}

int MeshCollider::ShapeParams(float* out) const {
    // The name's hash notices a new mesh; convex switches the kind of shape.
    const size_t h = std::hash<std::string>{}(mesh);
    // The hash goes out in 24-bit pieces because a float holds integers exactly only up to 2^24;
    // larger pieces would be rounded and could hide a change.
    out[0] = static_cast<float>(h & 0xffffff);
    out[1] = static_cast<float>((h >> 24) & 0xffffff);
    out[2] = convex ? 1.0f : 0.0f;
    return 3;
}

bool MeshCollider::PrimitiveTriangles(const std::string& name, std::vector<Vector3>& verts,
                                      std::vector<int>& tris) {
    // The output is replaced, not appended to, and is left empty when the name is unknown.
    verts.clear();
    tris.clear();
    auto quad = [&](Vector3 a, Vector3 b, Vector3 c,
                    Vector3 d) {  // a b c d around, outward by cross(b-a, c-a)
        const int base = static_cast<int>(verts.size());
        verts.insert(verts.end(), {a, b, c, d});
        // Splits the quad into a b c and a c d, which share one winding and so face the same way.
        tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    if (name == "Cube") {
        const float h = 0.5f;
        quad({-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});  // -x
        quad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});      // +x
        quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // -y
        quad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});      // +y
        quad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});  // -z
        quad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // +z
        return true;
    }
    if (name == "Plane") {
        quad({-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5});
        return true;
    }
    if (name == "Quad") {
        quad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
        return true;
    }
    // Round primitives as rings of points (hulls and navigation need only their outline).
    const int seg = 12;
    auto ring = [&](float y, float r) {
        for (int i = 0; i < seg; ++i) {
            const float a = 2 * 3.14159265f * static_cast<float>(i) / seg;
            verts.push_back({r * std::cos(a), y, r * std::sin(a)});
        }
    };
    auto rings = [&](int count) {  // caps and sides between consecutive rings
        for (int k = 0; k + 1 < count; ++k)
            for (int i = 0; i < seg; ++i) {
                // Corners a and b lie on the lower ring, d and c above them. The modulo closes the
                // seam: with 12 points, i = 11 joins point 11 to point 0.
                const int a = k * seg + i, b = k * seg + (i + 1) % seg, c = (k + 1) * seg + (i + 1) % seg,
                          d = (k + 1) * seg + i;
                tris.insert(tris.end(), {a, d, c, a, c, b});
            }
        const int bottom = 0, top = (count - 1) * seg;
        // Each cap is a fan from its ring's first point, 10 triangles for 12 points. The two fans
        // wind in opposite orders so that the bottom faces down and the top up.
        for (int i = 1; i + 1 < seg; ++i) {
            tris.insert(tris.end(), {bottom, bottom + i, bottom + i + 1});
            tris.insert(tris.end(), {top, top + i + 1, top + i});
        }
    };
    if (name == "Cylinder") {
        ring(-1, 0.5f);
        ring(1, 0.5f);
        rings(2);
        return true;
    }
    if (name == "Sphere" || name == "Capsule") {
        const float half = name == "Sphere" ? 0.0f : 0.5f;
        const int n = 7;
        for (int k = 0; k < n; ++k) {
            // Seven rings from -90 to 90 degrees in steps of 30. For k = 1 the angle is -60, so y
            // is about -0.433 and the radius 0.25; a capsule moves that ring down to -0.933.
            const float a = -3.14159265f / 2 + 3.14159265f * static_cast<float>(k) / (n - 1);
            const float y = 0.5f * std::sin(a);
            // The pole rings keep a tiny radius, so their triangles do not collapse into a point.
            ring(y + (y < 0 ? -half : y > 0 ? half : 0), std::max(0.5f * std::cos(a), 1e-3f));
        }
        rings(n);
        return true;
    }
    return false;
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale, bool onBody) const {
    auto& s = state();
    std::vector<Vector3> verts;
    std::vector<int> tris;
    if (!PrimitiveTriangles(mesh, verts, tris)) {
        Debug::LogError("MeshCollider on '", gameObject().name, "': unknown mesh '", mesh,
                        "'; a unit cube is used");
        PrimitiveTriangles("Cube", verts, tris);
    }
    s.meshVerts.clear();
    for (auto& v : verts) s.meshVerts.emplace_back(v.x * scale.x, v.y * scale.y, v.z * scale.z);
    s.meshTris = tris;
    if (onBody || convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update, which recalcLocalAabb then does once for all
        // points.
        for (auto& v : s.meshVerts) hull->addPoint(v, false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        s.meshVerts.clear();  // navigation reads static meshes only
        s.meshTris.clear();
        return hull;
    }
    auto array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(s.meshTris.size() / 3), s.meshTris.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(s.meshVerts.size()), reinterpret_cast<btScalar*>(s.meshVerts.data()),
        static_cast<int>(sizeof(btVector3)));
    auto shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
    // The shape keeps only a plain pointer to the array, so the state must own it for as long as
    // the shape lives.
    s.mesh = std::move(array);
    return shape;
}
