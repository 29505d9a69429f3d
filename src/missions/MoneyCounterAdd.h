#pragma once
// The success panel's reward counter, which counts a reward up in visible steps and pays it. Its
// behaviour comes with the money counters; until then this call reaches it by name
// (state/PendingClasses.h). Callers use only these functions, now and once the class exists.
class Behaviour;

namespace MoneyCounterAddCalls {
// Counts `amount` coins up on the counter the caller holds.
void AddCoins(Behaviour& counter, int amount);
}  // namespace MoneyCounterAddCalls
