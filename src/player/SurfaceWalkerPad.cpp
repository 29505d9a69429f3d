/*
 * Passes the movement keys between the hero and a walker, so that one of them reads the keys at a
 * time. Entering the trigger stores the hero's control in hero_, which is also what driving()
 * tests, and switches the walker on. Release undoes this and sets waitForStepOff_, which blocks
 * the next hand-over until a player collider leaves the pad.
 */
#include "player/SurfaceWalkerPad.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/input/Input.h"
#include "platform/input/TouchController.h"
#include "platform/packages/ThirdPersonCharacter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/QM_CharController.h"
#include "player/ThirdPersonUserControl.h"

GP_REGISTER(SurfaceWalkerPad)

namespace {
// The touch scheme's EXIT zone (the exercises' too), which reports "ExerciseExit".
constexpr int kExitZone = 10;
}  // namespace

void SurfaceWalkerPad::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("walker", walker);
}

void SurfaceWalkerPad::VisitMethods(MethodTable<SurfaceWalkerPad>& m) {
    m("Release", &SurfaceWalkerPad::Release);
}

void SurfaceWalkerPad::Start() {
    // Idle until the hero comes: the walker reads the same keys as the hero.
    if (walker) walker->SetEnabled(false);
}

void SurfaceWalkerPad::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player") || driving() || waitForStepOff_ || !walker) return;
    auto* control = other.GetComponentInParent<ThirdPersonUserControl>();
    // Release switches the stored control on without asking who had switched it off, so only a
    // control that is on may be taken.
    if (!control || !control->enabled()) return;  // driving, dead or held by another behaviour
    hero_ = control;
    control->SetEnabled(false);
    // The disabled control sends no more input, so a zero move replaces its last one.
    if (auto* mover = control->GetComponent<ThirdPersonCharacter>())
        mover->Move(Vector3::zero(), false, false);
    walker->SetEnabled(true);
    if (TouchController* touch = control->touchControl.get()) touch->ShowZone(kExitZone);
}

void SurfaceWalkerPad::OnTriggerExit(Collider& other) {
    if (other.CompareTag("Player") && !driving()) waitForStepOff_ = false;
}

void SurfaceWalkerPad::Update() {
    if (driving() && Input::GetButtonDown("ExerciseExit")) Release();
}

void SurfaceWalkerPad::Release() {
    if (walker) {
        walker->SetEnabled(false);
        // Switching the walker off does not clear its body's speed; a kinematic body is not driven
        // by velocity and is left alone.
        if (walker->rbody && !walker->rbody->isKinematic) walker->rbody->velocity = Vector3::zero();
    }
    if (ThirdPersonUserControl* control = hero_.get()) {
        control->SetEnabled(true);
        if (TouchController* touch = control->touchControl.get()) touch->HideZone(kExitZone);
    }
    hero_.Reset();
    // The hero still stands on the pad here, and another of his colliders entering would otherwise
    // take the keys again.
    waitForStepOff_ = true;
}
