#include "vehicles/BikeRiderDeathController.h"

#include "state/PendingClasses.h"
#include "state/StatusInGame.h"

namespace BikeRiderDeathControllerCalls {
bool Kill(const GameObject& go) {
    Behaviour* rider = Pending::On(go, PendingMember::BikeRiderDeathControllerIsDead);
    if (!rider) return false;
    Pending::SetBool(*rider, PendingMember::BikeRiderDeathControllerIsDead, true);
    Object* status = Pending::GetRef(*rider, PendingMember::BikeRiderDeathControllerStatus);
    if (auto* health = dynamic_cast<StatusInGame*>(status)) health->hp = 0;
    return true;
}
}  // namespace BikeRiderDeathControllerCalls
