#pragma once
// Triangle meshes: the procedural primitives scene data names ("Cube", "Sphere", "Capsule",
// "Cylinder", "Plane", "Quad") and meshes built in code. Unit sizes follow the usual conventions:
// the cube is 1 m on a side, the sphere 1 m across, the capsule 2 m tall and 1 m wide, the
// cylinder 2 m tall and 1 m wide, the plane 10 x 10 m facing up, the quad 1 x 1 m facing -z.
// Geometry lives on the CPU; the renderer uploads it on first draw and again when `version` moves.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/math/Math.h"

class Mesh : public Asset {
    GP_OBJECT(Mesh, Asset)
public:
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<uint32_t> triangles;  // three indices per triangle, clockwise seen from the front

    Bounds bounds() const { return bounds_; }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    // Recomputes bounds and bumps the version after the arrays changed.
    void MarkChanged();
    uint32_t version() const { return version_; }

    // The shared primitive of that name, or null for an unknown name.
    static Mesh* Primitive(std::string_view name);
    static bool IsPrimitiveName(std::string_view name);

private:
    Bounds bounds_;
    uint32_t version_ = 0;
};
