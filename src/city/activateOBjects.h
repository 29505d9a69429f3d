#pragma once
// The fruit-shooting side-game's targets and bystander. Its behaviour comes with the city's
// proximity activation; until then this call reaches the scene's one by name
// (state/PendingClasses.h) and does nothing without one. Callers use only these functions, now and
// once the class exists.
namespace activateOBjectsCalls {
// The bystander was shot: the side-game is failed.
void BystanderKilled();
}  // namespace activateOBjectsCalls
