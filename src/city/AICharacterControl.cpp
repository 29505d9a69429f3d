#include "city/AICharacterControl.h"

#include "state/PendingClasses.h"

namespace AICharacterControlCalls {
bool Disable(const GameObject& go) {
    Behaviour* ai = Pending::On(go, PendingMember::AICharacterControlEnabled);
    if (!ai) return false;
    ai->SetEnabled(false);
    return true;
}
}  // namespace AICharacterControlCalls
