#pragma once
// Draws a mesh at its object's transform: a primitive by name ("Cube", "Sphere", "Capsule",
// "Cylinder", "Plane", "Quad") with a material asset, or, without one, the plain `color`.
// A composite model is a prefab of objects with primitive renderers. Renderers of the same mesh
// and texture are drawn together as one instanced draw call.
//   {"type": "MeshRenderer", "mesh": "Cube", "material": {"asset": "materials/wall.json"}}
//   {"type": "MeshRenderer", "mesh": "Sphere", "color": "#ff8800"}
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

class MeshRenderer : public Behaviour {
    GP_OBJECT(MeshRenderer, Behaviour)
public:
    std::string mesh = "Cube";
    Ref<Material> material;  // shared; null: `color`
    Color color = Color::white();

    void VisitFields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

    // The mesh named by `mesh`, or a mesh set in code; null (one error line) for an unknown name.
    Mesh* GetMesh();
    void SetMesh(Mesh* m);
    // The material drawn: `material`, this renderer's own copy once instanceMaterial() was called,
    // or the colour material.
    const Material& drawnMaterial();
    // This renderer's own copy of its material, made on first call (per-object colour changes).
    Material& instanceMaterial();
    // World-space bounds of the mesh.
    Bounds bounds();

private:
    Mesh* meshPtr_ = nullptr;
    std::string resolvedName_;
    bool reported_ = false;
    Material colorMaterial_;
    std::unique_ptr<Material> instance_;
};
