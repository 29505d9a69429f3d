#pragma once
// The hero's guide arrow, which turns toward the current target. Its behaviour comes with the
// guided missions; until then these calls reach it by name (state/PendingClasses.h) and do nothing
// without one. Callers use only these functions, now and once the class exists; callers below
// missions (the bootstrap) use MissionsPort::ArrowOn / SetArrowTarget, which lead here.
class Behaviour;
class GameObject;
class Transform;

namespace ArrowManagerCalls {
// The arrow on this object (the hero); null when it has none.
Behaviour* On(const GameObject& hero);
// Points the arrow at `target`.
void SetTarget(Behaviour& arrow, Transform* target);
// Shows the bag the hero carries from the pizza shop.
void BagOn(Behaviour& arrow);
}  // namespace ArrowManagerCalls
