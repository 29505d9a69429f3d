#pragma once
// Something a canvas draws in its rectangle: images and texts. raycastTarget graphics catch
// pointer events (and block the ones below). CrossFadeAlpha fades the drawn alpha (not `color`) to
// a value over a duration, in game time or, with ignoreTimeScale, in real time (menus over a
// paused game).
#include "platform/core/Component.h"
#include "platform/math/Math.h"

class RectTransform;
class ScreenBatch;

class Graphic : public Behaviour {
    GP_OBJECT(Graphic, Behaviour)
public:
    Color color = Color::white();
    bool raycastTarget = true;

    void VisitFields(FieldVisitor& f) override;
    void Update() override;

    RectTransform* rectTransform() const;
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
    // The fade's current multiplier (1 until a fade).
    float fadeAlpha() const { return fadeAlpha_; }
    // Draws into `batch` in the rectangle `pixels` with the alpha of the canvas groups above.
    virtual void Draw(ScreenBatch& batch, const Rect& pixels, float groupAlpha, float scale) {}

protected:
    Color DrawnColor(float groupAlpha) const;

private:
    float fadeAlpha_ = 1, fadeFrom_ = 1, fadeTo_ = 1, fadeDuration_ = 0, fadeElapsed_ = 0;
    bool fading_ = false, fadeUnscaled_ = false;
    Color colorFrom_, colorTo_;
    bool colorFading_ = false, colorUseAlpha_ = false;
    float colorElapsed_ = 0, colorDuration_ = 0;
    bool colorUnscaled_ = false;
};
