/*
 * Turns a sprite's pixel rectangle into a four-vertex quad in metres and gives it to the mesh
 * renderer base with an unlit, tinted material. Enabling runs Refresh first; later changes to the
 * fields reach the mesh and material through another Refresh, which refills the same mesh.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

GP_REGISTER(SpriteRenderer)

void SpriteRenderer::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("sprite", sprite);
    f("pixelsPerUnit", pixelsPerUnit);
}

void SpriteRenderer::OnEnable() {
    Refresh();
    if (sprite) Super::OnEnable();
}

void SpriteRenderer::Refresh() {
    if (!sprite) return;
    // The size below divides by this value, so zero or less is replaced.
    if (pixelsPerUnit <= 0) {
        Debug::LogError("SpriteRenderer on '", gameObject().name, "': pixelsPerUnit ", pixelsPerUnit,
                        " is not above 0; using 100");
        pixelsPerUnit = 100;
    }
    if (!quad_) {
        quad_ = std::make_unique<Mesh>();
        quad_->name = "Sprite:" + gameObject().name;
    }
    // Half extents: a 200 x 100 pixel rect at 100 pixels per unit gives 1 and 0.5.
    const float hw = sprite->rect.width / pixelsPerUnit / 2, hh = sprite->rect.height / pixelsPerUnit / 2;
    const Rect uv = sprite->uvRect();
    quad_->vertices = {{-hw, -hh, 0}, {-hw, hh, 0}, {hw, hh, 0}, {hw, -hh, 0}};
    quad_->normals.assign(4, Vector3(0, 0, -1));
    quad_->uv = {
        {uv.x, uv.y}, {uv.x, uv.y + uv.height}, {uv.x + uv.width, uv.y + uv.height}, {uv.x + uv.width, uv.y}};
    quad_->triangles = {0, 1, 2, 0, 2, 3};  // clockwise seen from -z, as the primitives
    quad_->MarkChanged();
    SetMesh(quad_.get());
    Material& m = instanceMaterial();
    m.mainTexture = sprite->texture;
    m.color = color;
    m.unlit = true;
}
