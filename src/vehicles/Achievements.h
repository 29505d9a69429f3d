#pragma once
// Achievement progress from the vehicles: added to the stored progress of the named achievement,
// which the achievement list reads (its rows' bars follow when the list is built).
#include <string>

void AddAchievementProgress(const std::string& name, float progress);
