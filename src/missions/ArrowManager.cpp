#include "missions/ArrowManager.h"

#include "platform/core/Transform.h"
#include "state/MissionsPort.h"
#include "state/PendingClasses.h"

namespace ArrowManagerCalls {
Behaviour* On(const GameObject& hero) { return Pending::On(hero, PendingMember::ArrowManagerTarget); }
void SetTarget(Behaviour& arrow, Transform* target) {
    Pending::SetRef(arrow, PendingMember::ArrowManagerTarget, target);
}
void BagOn(Behaviour& arrow) { Pending::Call(arrow, PendingMember::ArrowManagerBagOn); }
}  // namespace ArrowManagerCalls

namespace {
// The bootstrap points the arrow through the port.
const bool hooked = [] {
    MissionsPort::hooks().arrowOn = &ArrowManagerCalls::On;
    MissionsPort::hooks().setArrowTarget = &ArrowManagerCalls::SetTarget;
    return true;
}();
}  // namespace
