/*
 * A tagged collider entering the trigger schedules GameSuccess through Invoke. The loss flag is
 * read when the delay ends, not at contact, so a run lost in between stays lost.
 */
#include "missions/MegaRampFinishedPoint.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"
#include "state/GlobalConstant.h"

GP_REGISTER(MegaRampFinishedPoint)

void MegaRampFinishedPoint::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("tagObj", tagObj);
}

void MegaRampFinishedPoint::VisitMethods(MethodTable<MegaRampFinishedPoint>& m) {
    m("GameSuccess", &MegaRampFinishedPoint::GameSuccess);
}

void MegaRampFinishedPoint::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag(tagObj))
        Invoke("GameSuccess", kSuccessDelay, [this] { GameSuccess(); });
}

void MegaRampFinishedPoint::GameSuccess() {
    // Several contacts leave several pending calls; raising a flag that is already true changes
    // nothing.
    if (!GlobalConstant::isGameOver) GlobalConstant::isGameSuccess = true;
}
