#pragma once
// The main menu's level lists. Its behaviour comes with the main menu; until then the level counts
// are read by name from the scene's level list (state/PendingClasses.h). Callers use only these
// functions, now and once the class exists.
#include <optional>

namespace LevelSelectionCalls {
// The index of the last level of a mode's list (mode 1: chase, 3: shooting, any other: stunt);
// nullopt while no level list has stored it.
std::optional<int> LastLevel(int mode);
}  // namespace LevelSelectionCalls
