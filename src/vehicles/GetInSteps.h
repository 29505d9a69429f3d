#pragma once
// The pieces every getting-in sequence of a car is made of (the hero's own in DriveVehicle, a taxi
// passenger's): each step advances on the normalized time of the character's base-layer state, moves
// him toward a handle or seat at a bounded speed, and turns a door toward open or closed.
#include "platform/core/Engine.h"

class Animator;

namespace getin {

constexpr float kMoveSpeed = 3;    // units a second toward the handle or seat
constexpr float kTurnSpeed = 250;  // degrees a second

// The tolerances at which a character counts as standing at the handle: the engine's own equality
// of vectors (squared distance below 1e-10) and of rotations (dot above 0.999999).
bool SamePosition(const Vector3& a, const Vector3& b);
bool SameRotation(const Quaternion& a, const Quaternion& b);

// Moves `self` toward the target by at most kMoveSpeed and turns it by at most kTurnSpeed degrees
// this frame; true once both position and rotation equal the target's.
bool MoveToward(Transform& self, const Transform& target);

// The normalized time of the base-layer state (1 without an animator: every step is over at once).
float NormalizedTime(const Animator* anim);
// Forces the base-layer state back to its start.
void RestartState(Animator* anim);

// Turns a door's local rotation toward `toward` by at most `degreesPerSecond` this frame.
void TurnDoor(Transform& door, const Quaternion& toward, float degreesPerSecond);

// The vehicle a transform belongs to: the outermost object above it (itself included) that carries a
// vehicle's behaviours. The city keeps its vehicles under group objects, so the scene root above a
// handle is not the vehicle; without any vehicle above it, that root.
Transform& VehicleRoot(Transform& from);

}  // namespace getin
