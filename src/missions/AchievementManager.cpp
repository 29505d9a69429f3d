#include "missions/AchievementManager.h"

#include "state/MissionsPort.h"
#include "state/PendingClasses.h"

namespace AchievementManagerCalls {
void LevelUp(const std::string& name) {
    if (Behaviour* list = Pending::SceneInstance(PendingMember::AchievementManagerLevelUp))
        Pending::Call(*list, PendingMember::AchievementManagerLevelUp, name);
}
}  // namespace AchievementManagerCalls

namespace {
// The hero's folder reports its achievements through the port.
const bool hooked = [] {
    MissionsPort::hooks().levelUp = &AchievementManagerCalls::LevelUp;
    return true;
}();
}  // namespace
