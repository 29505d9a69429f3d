#pragma once
// The first-person kit's player. The kit is not part of this build yet; until it is, this call
// reaches its player by name (state/PendingClasses.h). Callers use only these functions, now and
// once the kit exists.
class GameObject;

namespace FPSPlayerCalls {
// The kit's player on this object is setting up a new life; false without one.
bool IsRestarting(const GameObject& go);
// Whether this object carries the kit's player at all.
bool Has(const GameObject& go);
}  // namespace FPSPlayerCalls
