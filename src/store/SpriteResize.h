#pragma once
// Stretches a background sprite over the main camera's view: on start, with an orthographic main
// camera, the sprite's width becomes the view's width (plus a sliver, so no seam shows at the
// edges) and its height the view's height. Nothing happens without a sprite renderer on the object.
#include "platform/core/Component.h"

class SpriteResize : public Behaviour {
    GP_OBJECT(SpriteResize, Behaviour)
public:
    void Start() override;
};
