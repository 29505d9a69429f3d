#pragma once
// A UI object on the move: each frame its rectangle's anchoredPosition goes `velocity` canvas units
// per second (game time) further, the velocity falling by `gravity` per second; from `fadeAfter`
// seconds on its graphics fade out, and at `lifetime` it switches itself off (0: never). Each
// enable starts the flight anew from where the object then is, with `spread` (up to that much either
// way on each axis, from the game's random source) added to the velocity, so copies of one picture
// fly apart: coins and notes bursting over a panel.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

class RectMotion : public Behaviour {
    GP_OBJECT(RectMotion, Behaviour)
public:
    Vector2 velocity{0, 0};
    Vector2 spread{0, 0};
    float gravity = 0;
    float fadeAfter = 0;  // seconds; the fade lasts until `lifetime`
    float lifetime = 0;

    void OnEnable() override;
    void Update() override;

    void VisitFields(FieldVisitor& f) override;

private:
    Vector2 current_;
    float age_ = 0;
    bool faded_ = false;
};
