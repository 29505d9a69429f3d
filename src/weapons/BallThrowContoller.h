#pragma once
// The hero's ball throw of the throwing side-games. Its behaviour comes with the side-games; until
// then this call reaches it by name (state/PendingClasses.h) and does nothing without one. Callers
// use only these functions, now and once the class exists.
class GameObject;

namespace BallThrowContollerCalls {
// Lets go of a held ball (the hero's ball thrower on this object).
void HoldingGetFalse(const GameObject& hero);
}  // namespace BallThrowContollerCalls
