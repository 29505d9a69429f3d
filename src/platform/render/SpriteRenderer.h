#pragma once
// Draws a sprite in the world: a quad facing -z, centred on its object, pixelsPerUnit pixels of the
// sprite to a metre, textured with the sprite's part of its texture and tinted by `color`. Unlit,
// as backgrounds and signs are. Without a sprite it draws nothing.
//   {"type": "SpriteRenderer", "sprite": {"asset": "textures/sky.png"}, "pixelsPerUnit": 100}
#include <memory>

#include "platform/render/MeshRenderer.h"
#include "platform/render/Sprite.h"

class SpriteRenderer : public MeshRenderer {
    GP_OBJECT(SpriteRenderer, MeshRenderer)
public:
    Ref<Sprite> sprite;
    float pixelsPerUnit = 100;

    void VisitFields(FieldVisitor& f) override;
    void OnEnable() override;
    // Rebuilds the quad and the material after `sprite`, `pixelsPerUnit` or `color` changed.
    void Refresh();

private:
    std::unique_ptr<Mesh> quad_;
};
