/*
 * Both functions look up the object's behaviour through Pending; without one, or without a
 * readable flag, IsRestarting answers false.
 */
#include "platform/packages/FPSPlayer.h"

#include "state/PendingClasses.h"

namespace FPSPlayerCalls {
bool Has(const GameObject& go) { return Pending::On(go, PendingMember::FPSPlayerRestarting) != nullptr; }
bool IsRestarting(const GameObject& go) {
    Behaviour* player = Pending::On(go, PendingMember::FPSPlayerRestarting);
    return player && Pending::GetBool(*player, PendingMember::FPSPlayerRestarting).value_or(false);
}
}  // namespace FPSPlayerCalls
