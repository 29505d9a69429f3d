#pragma once
// A collider from a mesh: a primitive name ("Cube", "Plane" (10 x 10, facing up), "Quad" (1 x 1,
// facing -z), "Sphere", "Capsule", "Cylinder"). Static mesh colliders are exact triangle meshes;
// on a body (or when convex) the mesh's convex hull is used.
#include <string>
#include <vector>

#include "platform/physics/Collider.h"

class MeshCollider : public Collider {
    GP_OBJECT(MeshCollider, Collider)
public:
    std::string mesh = "Cube";
    bool convex = false;

    void VisitFields(FieldVisitor& f) override;
    int ShapeParams(float* out) const override;
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, bool onBody) const override;

    // Triangles of a primitive in object space; false for an unknown name.
    static bool PrimitiveTriangles(const std::string& name, std::vector<Vector3>& verts,
                                   std::vector<int>& tris);
};
