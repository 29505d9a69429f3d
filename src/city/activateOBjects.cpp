#include "city/activateOBjects.h"

#include "state/PendingClasses.h"

namespace activateOBjectsCalls {
void BystanderKilled() {
    if (Behaviour* game = Pending::SceneInstance(PendingMember::activateOBjectsIsAlive))
        Pending::SetBool(*game, PendingMember::activateOBjectsIsAlive, false);
}
}  // namespace activateOBjectsCalls
