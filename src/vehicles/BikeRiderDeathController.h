#pragma once
// The rider of a city bike, on the rider's hit collider. Its behaviour comes with the bikes; until
// then these calls reach it by name (state/PendingClasses.h). Callers use only these functions, now
// and once the class exists.
class GameObject;
class StatusInGame;

namespace BikeRiderDeathControllerCalls {
// Kills the rider on this object: raises its isDead and empties its bike's health record. False
// when the object has no rider.
bool Kill(const GameObject& go);
}  // namespace BikeRiderDeathControllerCalls
