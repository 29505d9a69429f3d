#include "weapons/MiniGunPlayerController.h"

#include "state/PendingClasses.h"

namespace MiniGunPlayerControllerCalls {
void IsFire(const GameObject& gun, bool on) {
    if (Behaviour* c = Pending::On(gun, PendingMember::MiniGunPlayerControllerIsFire))
        Pending::Call(*c, PendingMember::MiniGunPlayerControllerIsFire, on);
}
}  // namespace MiniGunPlayerControllerCalls
