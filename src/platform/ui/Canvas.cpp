/*
 * Joins the UI system while enabled and computes the factor from canvas units to screen pixels.
 * The factor is worked out from the current screen size at each call, so nothing needs refreshing
 * after a resize.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/device/Screen.h"
#include "platform/ui/UISystem.h"

GP_REGISTER(Canvas)

void Canvas::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("referenceResolution", referenceResolution);
    f("matchWidthOrHeight", matchWidthOrHeight);
    f("sortingOrder", sortingOrder);
}

void Canvas::OnEnable() { UISystem::Get().Add(this); }
void Canvas::OnDisable() { UISystem::Get().Remove(this); }

float Canvas::ScaleFor(Vector2 screen, Vector2 reference, float match) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // A 2560 x 720 screen on a 1280 x 720 reference gives lw 1 and lh 0; match 0.5 yields 2^0.5,
    // about 1.41.
    const float lw = std::log2(screen.x / reference.x), lh = std::log2(screen.y / reference.y);
    return std::exp2(lw + (lh - lw) * match);
}

float Canvas::scaleFactor() const {
    return ScaleFor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                    referenceResolution, matchWidthOrHeight);
}

Rect Canvas::canvasRect() const {
    const float s = scaleFactor();
    return {0, 0, Screen::width() / s, Screen::height() / s};
}
