#pragma once
// The achievement list. Its behaviour comes with the achievements; until then this call reaches the
// scene's one by name (state/PendingClasses.h) and does nothing without one. Callers use only these
// functions, now and once the class exists; callers below missions (the hero) use
// MissionsPort::LevelUp, which leads here.
#include <string>

namespace AchievementManagerCalls {
// Adds 1 to the progress of the achievement of that name.
void LevelUp(const std::string& name);
}  // namespace AchievementManagerCalls
