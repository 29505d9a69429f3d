#pragma once
// The mini gun. Its behaviour comes with the gun system; until then this call reaches it by name
// (state/PendingClasses.h) and does nothing on a gun without one. Callers use only these
// functions, now and once the class exists.
class GameObject;

namespace MiniGunPlayerControllerCalls {
// Starts (true) or stops the mini gun on this gun object.
void IsFire(const GameObject& gun, bool on);
}  // namespace MiniGunPlayerControllerCalls
