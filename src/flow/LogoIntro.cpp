/*
 * Plays a timed logo reveal from one clock, `elapsed_`: Reveal turns seconds into a 0 to 1 amount
 * and Pose applies it to the logo. The graphics' fades are started once and then run by
 * themselves.
 */
#include "flow/LogoIntro.h"

#include <algorithm>

#include "flow/SceneSwitch_GP.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"

GP_REGISTER(LogoIntro)

void LogoIntro::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("logo", logo);
    f("fadeIn", fadeIn);
    f("cover", cover);
    f("sceneSwitch", sceneSwitch);
    f("revealSeconds", revealSeconds);
    f("outroSeconds", outroSeconds);
    f("fromScale", fromScale);
    f("turnDegrees", turnDegrees);
    f("skippable", skippable);
}

float LogoIntro::Reveal(float seconds) const {
    // Also avoids a division by zero: with no reveal time the logo stands finished at once.
    if (revealSeconds <= 0) return 1;
    const float x = 1 - std::clamp(seconds / revealSeconds, 0.0f, 1.0f);
    // Cubic ease-out: halfway through, x is 0.5 and the result 0.875.
    return 1 - x * x * x;
}

void LogoIntro::Start() {
    if (logo) {
        // Must be read before Pose(0) overwrites it; every later pose is computed from these
        // values, so no error builds up.
        scale_ = logo->localScale();
        rotation_ = logo->localRotation();
    }
    for (auto& g : fadeIn)
        if (g) {
            // The instant fade to 0 gives the timed one its starting point.
            g->CrossFadeAlpha(0, 0, false);
            g->CrossFadeAlpha(1, revealSeconds, false);
        }
    if (cover) cover->CrossFadeAlpha(0, 0, false);
    Pose(0);
}

void LogoIntro::Pose(float reveal) {
    if (!logo) return;
    // At reveal 0.875 the default 0.05 gives 0.88125 of the scene scale, and a 180-degree turn has
    // 22.5 degrees left.
    const float s = fromScale + (1 - fromScale) * reveal;
    logo->SetLocalScale(scale_ * s);
    logo->SetLocalRotation(rotation_ * Quaternion::AngleAxis(-turnDegrees * (1 - reveal), Vector3::up()));
}

void LogoIntro::Update() {
    elapsed_ += Time::deltaTime;
    Pose(Reveal(elapsed_));
    // `outro_` lets the fade start once. A switch time of 5 with an outro of 0.5 starts it at 4.5
    // seconds.
    if (cover && !outro_ && sceneSwitch &&
        elapsed_ >= static_cast<float>(sceneSwitch->time_) - outroSeconds) {
        outro_ = true;
        cover->CrossFadeAlpha(1, outroSeconds, false);
    }
    if (!skippable || skipped_) return;
    bool pressed = Input::anyKeyDown();
    // Only a touch that began this frame counts, so a finger already resting on the screen skips
    // nothing.
    for (int i = 0; i < Input::touchCount() && !pressed; ++i)
        pressed = Input::GetTouch(i).phase == TouchPhase::Began;
    if (pressed && sceneSwitch) {
        skipped_ = true;
        sceneSwitch->Switch();
    }
}
