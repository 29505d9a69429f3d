/*
 * Makes sprites that cover a whole texture, either from an image file through the asset loader
 * registered at start-up or in code through Create. A loaded sprite owns its texture; uvRect
 * converts the pixel rectangle to texture coordinates.
 */
#include "platform/render/Sprite.h"

#include <memory>
#include <vector>

#include "platform/core/Reflect.h"

GP_REGISTER(Sprite)

Rect Sprite::uvRect() const {
    const Texture* t = texture.get();
    // Without a usable size the whole texture is returned, which also avoids dividing by zero.
    // Otherwise x = 32 on a 128-pixel width gives 0.25.
    if (!t || t->width <= 0 || t->height <= 0) return {0, 0, 1, 1};
    return {rect.x / t->width, rect.y / t->height, rect.width / t->width, rect.height / t->height};
}

namespace {
std::vector<std::unique_ptr<Object>>& Owned() {
    static std::vector<std::unique_ptr<Object>> owned;
    return owned;
}

std::unique_ptr<Asset> LoadSprite(const std::filesystem::path& file, std::string& error) {
    auto t = Texture::LoadFile(file, error);
    if (!t) return nullptr;
    auto s = std::make_unique<Sprite>();
    s->texture.Reset(t.get());
    s->rect = {0, 0, static_cast<float>(t->width), static_cast<float>(t->height)};
    // Moved last, because t is still read above and is null afterwards.
    s->ownedTexture = std::move(t);
    return s;
}

const bool registered = [] {
    Assets::RegisterLoader(Sprite::StaticType(), LoadSprite);
    return true;
}();
}  // namespace

Sprite* Sprite::Create(Texture* texture) {
    auto s = std::make_unique<Sprite>();
    s->texture.Reset(texture);
    if (texture) s->rect = {0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    Sprite* raw = s.get();
    // Nothing here removes entries, so the returned pointer stays valid until static destruction.
    Owned().push_back(std::move(s));
    return raw;
}
