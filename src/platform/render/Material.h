#pragma once
// How a surface looks: colour, an optional texture with tiling and offset, emission, and whether
// light affects it. A colour with alpha below 1 is drawn blended after opaque surfaces.
// Loaded from content/materials/*.json:
//   {"color": "#8a8a8a", "texture": "textures/brick.png", "tiling": [4, 1], "offset": [0, 0],
//    "emission": [0, 0, 0], "unlit": false}
// Values may be changed at run time (a scrolling road sets mainTextureOffset every frame); every
// renderer sharing the material sees the change.
#include <memory>

#include "platform/core/Assets.h"
#include "platform/render/Texture.h"

class Material : public Asset {
    GP_OBJECT(Material, Asset)
public:
    Color color = Color::white();
    Ref<Texture> mainTexture;
    Vector2 mainTextureScale{1, 1};
    Vector2 mainTextureOffset{0, 0};
    Color emissionColor = Color::black();
    bool unlit = false;

    // A copy owned by the caller (per-object changes).
    std::unique_ptr<Material> Clone() const;
    // The untextured white material used when a renderer names none.
    static Material* Default();

    std::unique_ptr<Texture> ownedTexture;  // the image named by a loaded material file
};
