#include "missions/AchievementManager.h"

#include "state/PendingClasses.h"

namespace AchievementManagerCalls {
void LevelUp(const std::string& name) {
    if (Behaviour* list = Pending::SceneInstance(PendingMember::AchievementManagerLevelUp))
        Pending::Call(*list, PendingMember::AchievementManagerLevelUp, name);
}
}  // namespace AchievementManagerCalls
