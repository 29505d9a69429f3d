#include "weapons/BottleEffectController.h"

#include "state/PendingClasses.h"

namespace BottleEffectControllerCalls {
void BottleBlast(const GameObject& bottle) {
    if (Behaviour* c = Pending::On(bottle, PendingMember::BottleEffectControllerBottleBlast))
        Pending::Call(*c, PendingMember::BottleEffectControllerBottleBlast);
}
}  // namespace BottleEffectControllerCalls
