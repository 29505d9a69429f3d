#include "player/CharaterUpgradeController.h"

#include "state/PendingClasses.h"

namespace CharaterUpgradeControllerCalls {
Behaviour* SceneInstance() {
    return Pending::SceneInstance(PendingMember::CharaterUpgradeControllerUpdateCloth);
}
void UpdateCloth(Behaviour& controller) {
    Pending::Call(controller, PendingMember::CharaterUpgradeControllerUpdateCloth);
}
}  // namespace CharaterUpgradeControllerCalls
