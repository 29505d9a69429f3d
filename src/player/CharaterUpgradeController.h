#pragma once
// The hero's clothing variants. Its behaviour comes with the hero's small hooks; until then these
// calls reach the scene's one by name (state/PendingClasses.h) and do nothing without one. Callers
// use only these functions, now and once the class exists.
class Behaviour;

namespace CharaterUpgradeControllerCalls {
// The scene's clothing controller; null without one.
Behaviour* SceneInstance();
// Puts on the clothes the store last chose.
void UpdateCloth(Behaviour& controller);
}  // namespace CharaterUpgradeControllerCalls
