/*
 * Turns global alarm flags into RunOnFire() calls on the characters around a centre. Start
 * launches an endless routine whose passes rebuild nearObjects and, if it is not empty, hand
 * raised flags to IsFire and PoliceManFire; these share Deliver and then lower their own flag. The
 * flags are polled, so an alarm waits at least until the next pass.
 */
#include "city/NearObjectController.h"

#include <algorithm>
#include <utility>

#include "city/AICharacterControl.h"
#include "flow/GameController.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "state/GlobalConstant.h"

GP_REGISTER(NearObjectController)

namespace {
using G = GlobalConstant;
// The city is sampled at this interval, not every frame.
constexpr float kPassInterval = 0.2f;
}  // namespace

void NearObjectController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("areaCenterPoint", areaCenterPoint);
    f("radius", radius);
    f("nearObjects", nearObjects);
}

void NearObjectController::VisitMethods(MethodTable<NearObjectController>& m) {
    m("IsFire", &NearObjectController::IsFire);
    m("PoliceManFire", &NearObjectController::PoliceManFire);
}

void NearObjectController::Start() {
    // Drops a gunfire alarm left over in the global; policeManActive is not touched here.
    G::runOnFire = false;
    StartCoroutine(Passes());
}

Routine NearObjectController::Passes() {
    for (;;) {
        Pass();
        co_await Seconds{kPassInterval};
    }
}

Transform* NearObjectController::Centre() const {
    if (areaCenterPoint) return areaCenterPoint.get();
    // The city's sampler follows whichever hero the bootstrap put in play.
    if (GameController* gc = GameController::Instance.get()) return gc->MainPlayer.get();
    return nullptr;
}

void NearObjectController::Pass() {
    nearObjects.clear();
    Transform* centre = Centre();
    if (!centre) return;
    for (Collider* c : Physics::OverlapSphere(centre->position(), radius))
        if (auto* ai = c->GetComponent<AICharacterControl>()) nearObjects.push_back(ai);
    if (nearObjects.empty()) return;
    // Gunfire goes first and takes the enabled characters off the list, so with both flags up
    // PoliceManFire finds only the disabled ones. Both alarms end in the same RunOnFire(), so one
    // call covers them.
    if (G::runOnFire) IsFire();
    if (G::policeManActive) PoliceManFire();
}

void NearObjectController::Deliver() {
    // The list holds one entry per collider: a character with two colliders is still alarmed once.
    std::vector<AICharacterControl*> alarmed;
    // Entries to keep are gathered aside because nearObjects is being iterated. For entries A, A,
    // B with B disabled, A is alarmed once, its second entry is dropped and the list ends as just
    // B.
    std::vector<Ref<AICharacterControl>> kept;
    for (const Ref<AICharacterControl>& ref : nearObjects) {
        AICharacterControl* ai = ref.get();
        if (!ai) continue;  // gone since the pass
        if (!ai->enabled()) {
            kept.push_back(ref);
            continue;
        }
        if (std::find(alarmed.begin(), alarmed.end(), ai) != alarmed.end()) continue;
        alarmed.push_back(ai);
        ai->RunOnFire();
    }
    nearObjects = std::move(kept);
}

void NearObjectController::IsFire() {
    Deliver();
    G::runOnFire = false;
}

void NearObjectController::PoliceManFire() {
    Deliver();
    G::policeManActive = false;
}
