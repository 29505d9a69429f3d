#include "city/AICharacterControl.h"

#include "state/PendingClasses.h"

namespace AICharacterControlCalls {
bool Disable(const GameObject& go) {
    Behaviour* ai = Pending::On(go, PendingMember::AICharacterControlEnabled);
    if (!ai) return false;
    ai->SetEnabled(false);
    return true;
}

bool ActiveEnemy(Behaviour* ai) {
    if (!ai) return false;
    return Pending::GetBool(*ai, PendingMember::AICharacterControlActiveEnemy).value_or(false);
}
}  // namespace AICharacterControlCalls
