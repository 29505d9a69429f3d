#include "vehicles/Achievements.h"

#include "state/Data.h"

void AddAchievementProgress(const std::string& name, float progress) {
    Data::SetAchievementProgressData(name, Data::GetAchievementProgressData(name) + progress);
}
