/*
 * Draws nothing itself: it keeps a renderer listed with RenderSystem while enabled and answers
 * which mesh, material and world bounds to use. The mesh name is resolved lazily by GetMesh, which
 * bounds() also goes through, so a changed name takes effect at the next query.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/render/RenderSystem.h"

GP_REGISTER(MeshRenderer)

void MeshRenderer::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("mesh", mesh);
    f("material", material);
    f("color", color);
}

void MeshRenderer::OnEnable() { RenderSystem::Get().Add(this); }
void MeshRenderer::OnDisable() { RenderSystem::Get().Remove(this); }

Mesh* MeshRenderer::GetMesh() {
    // A name already resolved, or already reported as unknown, costs only this comparison;
    // assigning a different name to `mesh` triggers a new lookup.
    if (resolvedName_ == mesh && (meshPtr_ || reported_)) return meshPtr_;
    resolvedName_ = mesh;
    reported_ = true;  // an unknown name is reported once
    meshPtr_ = Mesh::Primitive(mesh);
    if (!meshPtr_)
        Debug::LogError("MeshRenderer on '", gameObject().name, "': unknown mesh '", mesh,
                        "' (use Cube, Sphere, Capsule, Cylinder, Plane or Quad)");
    return meshPtr_;
}

void MeshRenderer::SetMesh(Mesh* m) {
    meshPtr_ = m;
    // Both names are set together so that GetMesh sees no change and keeps this pointer instead of
    // looking the name up.
    resolvedName_ = mesh = m ? m->name : "";
}

const Material& MeshRenderer::drawnMaterial() {
    if (instance_) return *instance_;
    if (material) return *material;
    colorMaterial_.color = color;
    return colorMaterial_;
}

Material& MeshRenderer::instanceMaterial() {
    if (!instance_) {
        if (material) {
            instance_ = material->Clone();
        } else {
            instance_ = colorMaterial_.Clone();
            // colorMaterial_ gets its colour only in drawnMaterial, which may not have run yet, so
            // the copy takes `color` directly.
            instance_->color = color;
        }
    }
    return *instance_;
}

Bounds MeshRenderer::bounds() {
    Mesh* m = GetMesh();
    if (!m) return Bounds(transform().position(), Vector3::zero());
    const Bounds local = m->bounds();
    const Matrix4x4& w = transform().localToWorldMatrix();
    Bounds out(w.MultiplyPoint3x4(local.center), Vector3::zero());
    const Vector3 e = local.extents;
    // Rotation can make any corner the outermost one, so all eight are tried; bits of i pick the
    // signs, e.g. i = 5 gives +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        out.Encapsulate(w.MultiplyPoint3x4(
            local.center + Vector3(i & 1 ? e.x : -e.x, i & 2 ? e.y : -e.y, i & 4 ? e.z : -e.z)));
    return out;
}
