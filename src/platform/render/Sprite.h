#pragma once
// A picture for the UI: a texture and the pixel rectangle of it to show. An image file loaded as a
// sprite ({"asset": "sprites/icon.png"}) shows the whole image.
#include <memory>

#include "platform/core/Object.h"
#include "platform/render/Texture.h"

class Sprite : public Asset {
    GP_OBJECT(Sprite, Asset)
public:
    Ref<Texture> texture;
    Rect rect;  // pixels of the texture, origin bottom-left

    // Texture coordinates of `rect`.
    Rect uvRect() const;
    // A sprite of the whole texture, kept until shutdown like loaded assets.
    static Sprite* Create(Texture* texture);

    std::unique_ptr<Texture> ownedTexture;  // the image of a sprite loaded from a file
};
