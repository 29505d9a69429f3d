#pragma once
// The video store: coin offers paid by rewarded videos. Its behaviour comes with the store
// subsystem; until then these calls reach the scene's one by name (state/PendingClasses.h) and do
// nothing without one. Callers use only these functions, now and once the class exists.
namespace WatchVideoStoreCalls {
// Counts a finished video toward coin offer 1 .. 4 and pays its coins when the count is reached.
void Watch1Success();
void Watch2Success();
void Watch3Success();
void Watch4Success();
}  // namespace WatchVideoStoreCalls
