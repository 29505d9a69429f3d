#pragma once
// Achievement progress from the vehicles, reported through the achievement updater (the stored
// progress of the named achievement, and its row of the scene's list).
#include <string>

void AddAchievementProgress(const std::string& name, float progress);
