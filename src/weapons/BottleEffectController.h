#pragma once
// A bottle of the bottle-shooting side-game. Its behaviour comes with the side-games; until then
// this call reaches it by name (state/PendingClasses.h) and does nothing without one. Callers use
// only these functions, now and once the class exists.
class GameObject;

namespace BottleEffectControllerCalls {
// Breaks the bottle on this object (a shot hit it).
void BottleBlast(const GameObject& bottle);
}  // namespace BottleEffectControllerCalls
