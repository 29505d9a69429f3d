/*
 * Hands a named achievement's progress straight on to the achievement updater.
 */
#include "vehicles/Achievements.h"

#include "missions/AchievementUpdater.h"

void AddAchievementProgress(const std::string& name, float progress) {
    AchievementUpdater::Instance().Add(name, progress);
}
