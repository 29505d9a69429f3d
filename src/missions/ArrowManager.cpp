#include "missions/ArrowManager.h"

#include "platform/core/Transform.h"
#include "state/PendingClasses.h"

namespace ArrowManagerCalls {
Behaviour* On(const GameObject& hero) { return Pending::On(hero, PendingMember::ArrowManagerTarget); }
void SetTarget(Behaviour& arrow, Transform* target) {
    Pending::SetRef(arrow, PendingMember::ArrowManagerTarget, target);
}
}  // namespace ArrowManagerCalls
