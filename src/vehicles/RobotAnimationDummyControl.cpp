/*
 * Two coroutines hand over to each other: each waits, fires its trigger and starts the other
 * before ending, so a loop has one wait pending at a time.
 */
#include "vehicles/RobotAnimationDummyControl.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

GP_REGISTER(RobotAnimationDummyControl)

void RobotAnimationDummyControl::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("anim", anim);
    f("delay", delay);
}

void RobotAnimationDummyControl::VisitMethods(MethodTable<RobotAnimationDummyControl>& m) { (void)m; }

void RobotAnimationDummyControl::OnEnable() {
    Debug::Log("start is here ");
    StartCoroutine(ToCar(delay));
}

// Without this, a wait left from the last activation could run beside the new loop and double the
// triggers.
void RobotAnimationDummyControl::OnDisable() { StopAllCoroutines(); }

Routine RobotAnimationDummyControl::ToCar(float wait) {
    Debug::Log("HERE I AM ");
    co_await Seconds{wait};
    if (anim) anim->SetTrigger("robot to car");
    StartCoroutine(ToRobot(kEvery));
}

Routine RobotAnimationDummyControl::ToRobot(float wait) {
    co_await Seconds{wait};
    if (anim) anim->SetTrigger("car to robot");
    StartCoroutine(ToCar(kEvery));
}
