/*
 * Runs a timed target scene. Start schedules ActivateStart, whose routine shows the effects first
 * and the targets after a further wait. Update watches two flags: success makes the man clap, and
 * isAlive going false detaches the targets and schedules the fail panel. Each reaction has its own
 * latch, since the flags can stay set while they are polled every frame.
 */
#include "city/activateOBjects.h"

#include "platform/anim/Animator.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Rigidbody.h"
#include "state/GlobalConstant.h"

GP_REGISTER(activateOBjects)

void activateOBjects::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("WatermelonObjects", WatermelonObjects);
    f("effect", effect);
    f("man", man);
    f("Missionfail", Missionfail);
    f("isAlive", isAlive);
    f("isclapping", isclapping);
}

void activateOBjects::VisitMethods(MethodTable<activateOBjects>& m) {
    m("ActivateStart", &activateOBjects::ActivateStart);
    m("FailPopUp", &activateOBjects::FailPopUp);
}

void activateOBjects::Start() {
    Invoke("ActivateStart", kStartDelay, [this] { ActivateStart(); });
}

void activateOBjects::ActivateStart() { StartCoroutine(ActivateObj()); }

Routine activateOBjects::ActivateObj() {
    co_await Seconds{kEffectDelay};
    for (auto& e : effect)
        if (e) e->SetActive(true);
    co_await Seconds{kTargetDelay};
    for (auto& t : WatermelonObjects)
        if (t) t->SetActive(true);
}

void activateOBjects::Update() {
    if (GlobalConstant::isGameSuccess && !isclapping) {
        isclapping = true;
        if (man) man->SetBool("clap", true);
    }
    // The shot is played out once: a second body on a target, or a fresh 4 s call every frame
    // (the panel shown again and again), would be nobody's intent.
    if (!isAlive && !dropped_) {
        dropped_ = true;
        for (auto& t : WatermelonObjects) {
            if (!t) continue;
            if (!t->GetComponent<Rigidbody>()) t->AddComponent<Rigidbody>();
            // Detached with its world pose kept, so the target no longer moves with its old
            // parent.
            t->transform().SetParent(nullptr, true);
        }
        Invoke("FailPopUp", kFailDelay, [this] { FailPopUp(); });
    }
}

void activateOBjects::FailPopUp() {
    if (Missionfail) Missionfail->SetActive(true);
}

namespace activateOBjectsCalls {
// Only sets the flag; the drop and the fail panel follow from the next Update. Without such an
// object in the scene the call does nothing.
void BystanderKilled() {
    if (activateOBjects* scene = Object::FindObjectOfType<activateOBjects>()) scene->isAlive = false;
}
}  // namespace activateOBjectsCalls
