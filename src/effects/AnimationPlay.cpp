/*
 * Looks up the Animation on its own object and plays it; the lookup in Start replaces whatever
 * reference VisitFields loaded into anim.
 */
#include "effects/AnimationPlay.h"

#include "platform/anim/Animation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

GP_REGISTER(AnimationPlay)

void AnimationPlay::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("anim", anim);
}

void AnimationPlay::Start() {
    anim = GetComponent<Animation>();
    if (Animation* a = anim.get())
        a->Play();
    else
        Debug::LogError("AnimationPlay on '", gameObject().name, "' has no Animation on its object");
}
