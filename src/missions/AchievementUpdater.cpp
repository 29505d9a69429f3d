#include "missions/AchievementUpdater.h"

#include "state/Data.h"

AchievementUpdater& AchievementUpdater::Instance() {
    static AchievementUpdater instance;
    return instance;
}

void AchievementUpdater::Add(const std::string& name, float progress) {
    Data::SetAchievementProgressData(name, Data::GetAchievementProgressData(name) + progress);
}
