/*
 * Answers a tagged collider entering the trigger with a sound, and for a back hit an animation,
 * then mutes that collider for a while. OnTriggerEnter picks the side by tag and hands Hit that
 * side's memory slot and clip list. Hit fills the slot, and the delayed ActiveCollider reads both
 * slots to switch the colliders on again.
 */
#include "missions/TriggerContoller.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/physics/BoxCollider.h"

GP_REGISTER(TriggerContoller)

void TriggerContoller::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("backCollider", backCollider);
    f("frontCollider", frontCollider);
    f("clips", clips);
    f("frontClips", frontClips);
    f("currentClip", currentClip);
    f("isBaseBAllController", isBaseBAllController);
}

void TriggerContoller::VisitMethods(MethodTable<TriggerContoller>& m) {
    m("ActiveCollider", &TriggerContoller::ActiveCollider);
}

void TriggerContoller::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("BackHit"))
        Hit(other, backCollider, clips, true);
    else if (other.gameObject().CompareTag("FrontHit"))
        Hit(other, frontCollider, frontClips, false);
}

void TriggerContoller::Hit(Collider& other, Ref<BoxCollider>& remembered,
                           const std::vector<Ref<AudioClip>>& from, bool back) {
    // The cast gives null for a collider that is not a box: the slot is then emptied and nothing
    // is switched off, but the animation and sound still follow.
    remembered = dynamic_cast<BoxCollider*>(&other);
    if (remembered) remembered->SetEnabled(false);
    GameObject& struck = other.gameObject();
    if (back)
        if (Animator* anim = struck.GetComponentInParent<Animator>()) anim->SetTrigger("BackHit");
    if (!from.empty()) {
        // Needs a non-empty list: with no clips the upper bound would be -1. One clip gives
        // Range(0, 0), so index 0.
        currentClip = from[static_cast<size_t>(Random::Range(0, static_cast<int>(from.size()) - 1))];
        if (AudioSource* source = struck.GetComponentInParent<AudioSource>())
            if (currentClip) source->PlayOneShot(currentClip.get());
    }
    Invoke("ActiveCollider", kColliderOffTime, [this] { ActiveCollider(); });
}

void TriggerContoller::ActiveCollider() {
    // Either slot can be null, as when that side has not been hit yet.
    if (backCollider) backCollider->SetEnabled(true);
    if (frontCollider) frontCollider->SetEnabled(true);
}
