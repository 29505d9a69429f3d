#include "store/ObjectSelection.h"

#include "state/PendingClasses.h"

namespace ObjectSelectionCalls {
void UnlockItem() {
    if (Behaviour* screen = Pending::SceneInstance(PendingMember::ObjectSelectionUnlockItem))
        Pending::Call(*screen, PendingMember::ObjectSelectionUnlockItem);
}
}  // namespace ObjectSelectionCalls
