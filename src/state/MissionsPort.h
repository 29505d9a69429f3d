#pragma once
// Calls from the folders below missions (player, flow) into classes that live in missions: the
// achievement list and the hero's guide arrow. missions fills the hooks once at start-up (see
// missions/AchievementManager.cpp and missions/ArrowManager.cpp), so the include direction stays
// missions -> player, flow; without the hooks, or without those classes in the scene, the calls
// do nothing.
#include <string>

class Behaviour;
class GameObject;
class Transform;

namespace MissionsPort {

struct Hooks {
    void (*levelUp)(const std::string& achievement) = nullptr;
    Behaviour* (*arrowOn)(const GameObject& hero) = nullptr;
    void (*setArrowTarget)(Behaviour& arrow, Transform* target) = nullptr;
};
Hooks& hooks();

// Adds 1 to the progress of the achievement of that name.
void LevelUp(const std::string& achievement);
// The guide arrow on the hero; null when it has none.
Behaviour* ArrowOn(const GameObject& hero);
// Points the arrow at `target`.
void SetArrowTarget(Behaviour& arrow, Transform* target);

}  // namespace MissionsPort
