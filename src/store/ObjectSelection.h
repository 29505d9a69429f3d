#pragma once
// The selection screen of heroes, vehicles and guns. Its behaviour comes with the store subsystem;
// until then this call reaches the scene's one by name (state/PendingClasses.h) and does nothing
// without one. Callers use only these functions, now and once the class exists.
namespace ObjectSelectionCalls {
// Counts a finished rewarded video toward unlocking the item the screen shows.
void UnlockItem();
}  // namespace ObjectSelectionCalls
