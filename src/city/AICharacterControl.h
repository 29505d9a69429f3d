#pragma once
// The behaviour of every pedestrian, enemy and police officer. It comes with the city's people;
// until then these calls reach it by name (state/PendingClasses.h). Callers use only these
// functions, now and once the class exists.
class Behaviour;
class GameObject;

namespace AICharacterControlCalls {
// Switches off the character's own steering on this object (a take-down holds it). False when the
// object has no AI character.
bool Disable(const GameObject& go);
// Whether this AI character is engaging the hero (its activeEnemy); false for anything else.
bool ActiveEnemy(Behaviour* ai);
}  // namespace AICharacterControlCalls
