/*
 * Moves a UI object along a simple flight path, fades its graphics and finally deactivates it;
 * OnEnable resets the state that Update advances each frame.
 */
#include "platform/ui/RectMotion.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

GP_REGISTER(RectMotion)

void RectMotion::VisitFields(FieldVisitor& f) {
    f("velocity", velocity);
    f("spread", spread);
    f("gravity", gravity);
    f("fadeAfter", fadeAfter);
    f("lifetime", lifetime);
}

void RectMotion::OnEnable() {
    age_ = 0;
    faded_ = false;
    // An earlier flight may have left the graphics faded out, so they return to full alpha at
    // once.
    for (Graphic* g : gameObject().GetComponentsInChildren<Graphic>()) g->CrossFadeAlpha(1, 0, false);
    current_ = velocity + Vector2(Random::Range(-spread.x, spread.x), Random::Range(-spread.y, spread.y));
}

void RectMotion::Update() {
    const float dt = Time::deltaTime;
    age_ += dt;
    if (auto* rect = gameObject().GetComponent<RectTransform>()) {
        rect->anchoredPosition = rect->anchoredPosition + current_ * dt;
        current_.y -= gravity * dt;
    }
    // The fade gets just the time left: with lifetime 3 and an age of 2.1 it takes 0.9 seconds.
    // faded_ keeps it from restarting every frame.
    if (!faded_ && lifetime > 0 && age_ >= fadeAfter) {
        faded_ = true;
        for (Graphic* g : gameObject().GetComponentsInChildren<Graphic>())
            g->CrossFadeAlpha(0, std::max(0.0f, lifetime - age_), false);
    }
    if (lifetime > 0 && age_ >= lifetime) gameObject().SetActive(false);
}
