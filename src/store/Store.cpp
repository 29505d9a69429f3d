#include "store/Store.h"

#include "state/PendingClasses.h"

namespace StoreCalls {
void GunsResetPostion(Behaviour* store) {
    if (!store) store = Pending::SceneInstance(PendingMember::StoreGunsResetPostion);
    if (store) Pending::Call(*store, PendingMember::StoreGunsResetPostion);
}
}  // namespace StoreCalls
