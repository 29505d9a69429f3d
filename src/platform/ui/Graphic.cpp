/*
 * Runs two independent timed fades on a graphic, one on a separate alpha multiplier and one on the
 * color field itself. The CrossFade methods record start, target and clock, Update moves them on,
 * and DrawnColor multiplies the alphas for drawing.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"

GP_REGISTER(Graphic)

void Graphic::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("color", color);
    f("raycastTarget", raycastTarget);
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // Starting from the current multiplier lets a new fade take over a running one without a jump.
    fadeFrom_ = fadeAlpha_;
    fadeTo_ = alpha;
    fadeDuration_ = duration;
    fadeElapsed_ = 0;
    fadeUnscaled_ = ignoreTimeScale;
    // A duration of zero or less applies at once, so Update never divides by it.
    fading_ = duration > 0;
    if (!fading_) fadeAlpha_ = alpha;
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha) {
    colorFrom_ = color;
    colorTo_ = useAlpha ? target : Color(target.r, target.g, target.b, color.a);
    colorDuration_ = duration;
    colorElapsed_ = 0;
    colorUnscaled_ = ignoreTimeScale;
    colorUseAlpha_ = useAlpha;
    colorFading_ = duration > 0;
    if (!colorFading_) color = colorTo_;
}

void Graphic::Update() {
    if (fading_) {
        fadeElapsed_ += fadeUnscaled_ ? Time::unscaledDeltaTime : Time::deltaTime;
        // Fading 1 to 0 over 2 seconds, 0.5 seconds in gives t 0.25 and alpha 0.75.
        const float t = std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f);
        fadeAlpha_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * t;
        if (t >= 1) fading_ = false;
    }
    if (colorFading_) {
        colorElapsed_ += colorUnscaled_ ? Time::unscaledDeltaTime : Time::deltaTime;
        const float t = std::clamp(colorElapsed_ / colorDuration_, 0.0f, 1.0f);
        // This overwrites whatever else was written to color while the fade runs.
        color = Color::Lerp(colorFrom_, colorTo_, t);
        if (t >= 1) colorFading_ = false;
    }
}

Color Graphic::DrawnColor(float groupAlpha) const {
    Color c = color;
    c.a *= fadeAlpha_ * groupAlpha;
    return c;
}
