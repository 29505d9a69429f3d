#include "store/WatchVideoStore.h"

#include "state/PendingClasses.h"

namespace {
void Success(PendingMember offer) {
    if (Behaviour* store = Pending::SceneInstance(offer)) Pending::Call(*store, offer);
}
}  // namespace

namespace WatchVideoStoreCalls {
void Watch1Success() { Success(PendingMember::WatchVideoStoreWatch1Success); }
void Watch2Success() { Success(PendingMember::WatchVideoStoreWatch2Success); }
void Watch3Success() { Success(PendingMember::WatchVideoStoreWatch3Success); }
void Watch4Success() { Success(PendingMember::WatchVideoStoreWatch4Success); }
}  // namespace WatchVideoStoreCalls
