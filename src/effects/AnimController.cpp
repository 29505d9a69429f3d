/*
 * Applies the pose and the place on every enable rather than once at start, so a character that is
 * switched off and on again comes back as set up.
 */
#include "effects/AnimController.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"

GP_REGISTER(AnimController)

void AnimController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("blendNbr", blendNbr);
    f("fixedPosition", fixedPosition);
    f("gun", gun);
}

void AnimController::VisitMethods(MethodTable<AnimController>& m) {
    m("GunActive", &AnimController::GunActive);
}

void AnimController::OnEnable() {
    if (Animator* anim = GetComponent<Animator>())
        anim->SetFloat("Blend", blendNbr);
    else
        Debug::LogError("AnimController on '", gameObject().name, "' has no Animator on its object");
    // Only the position is taken from the marker; the character keeps its own rotation.
    if (Transform* at = fixedPosition.get()) transform().SetPosition(at->position());
}

void AnimController::OnDisable() {
    // After a re-enable the gun stays hidden until GunActive is called again.
    if (GameObject* g = gun.get()) g->SetActive(false);
}

void AnimController::GunActive() {
    if (GameObject* g = gun.get()) g->SetActive(true);
}
