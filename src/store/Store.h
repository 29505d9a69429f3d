#pragma once
// The gun store (guns, ammunition and health for coins). Its behaviour comes with the store
// subsystem; until then these calls reach the scene's one by name (state/PendingClasses.h) and do
// nothing without one. Callers use only these functions, now and once the class exists.
class Behaviour;

namespace StoreCalls {
// Puts the store's guns back on their stands: on `store` when the caller holds one, else on the
// scene's store.
void GunsResetPostion(Behaviour* store = nullptr);
}  // namespace StoreCalls
