/*
 * Fits a sprite to the main camera's view once, at start: it measures the sprite, works out the
 * view's size in world units from the camera and the screen, and sets the scale to the ratio of
 * the two.
 */
#include "store/SpriteResize.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/device/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

GP_REGISTER(SpriteResize)

namespace {
// Added to the width so the sprite's edges stay just outside the view.
constexpr float kWidthMargin = 0.02f;
}  // namespace

void SpriteResize::Start() {
    auto* sprite = gameObject().GetComponent<SpriteRenderer>();
    if (!sprite) return;
    // Measured at scale 1, since a scale set in the scene would enter w and h and spoil the ratios
    // below.
    transform().SetLocalScale(Vector3::one());
    const Bounds b = sprite->bounds();
    const float w = b.size().x, h = b.size().y;
    Camera* camera = Camera::main();
    if (!camera || w <= 0 || h <= 0 || Screen::height() <= 0) {
        Debug::LogError("SpriteResize on '", gameObject().name,
                        "': ", !camera ? "no main camera" : "the sprite or the screen has no size",
                        "; left at scale 1");
        return;
    }
    // orthographicSize is half the view's height: 5 on a 1920 x 1080 screen gives H = 10 and W
    // about 17.8.
    const float H = 2 * camera->orthographicSize;
    const float W = H / static_cast<float>(Screen::height()) * static_cast<float>(Screen::width());
    transform().SetLocalScale(Vector3(W / w + kWidthMargin, H / h, 1));
}
