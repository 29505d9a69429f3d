#pragma once
// Calls from the folders below missions (player, flow) into classes that live in missions: the
// achievement updater and the hero's guide arrow. missions fills the hooks once at start-up (see
// missions/AchievementUpdater.cpp and missions/ArrowManager.cpp), so the include direction stays
// missions -> player, flow; without the hooks, or without those classes in the scene, the calls
// do nothing.
#include <string>

class Behaviour;
class GameObject;
class Transform;

namespace MissionsPort {

struct Hooks {
    void (*addAchievement)(const std::string& achievement, float progress) = nullptr;
    Behaviour* (*arrowOn)(const GameObject& hero) = nullptr;
    void (*setArrowTarget)(Behaviour& arrow, Transform* target) = nullptr;
};
Hooks& hooks();

// Adds `progress` to the achievement of that name (AchievementUpdater::Add).
void AddAchievement(const std::string& achievement, float progress);
// The guide arrow on the hero; null when it has none.
Behaviour* ArrowOn(const GameObject& hero);
// Points the arrow at `target`.
void SetArrowTarget(Behaviour& arrow, Transform* target);

}  // namespace MissionsPort
