#pragma once
// The showroom's cars of the open world: an owned car can be entered, one not yet owned shows its
// buy point. Its behaviour comes with the vehicle activation; until then this call reaches it by
// name (state/PendingClasses.h) and does nothing without one. Callers use only these functions, now
// and once the class exists.
class Behaviour;

namespace CarActivationControllerCalls {
// Shows the buy point of each car not yet owned (and lets the owned ones be entered).
void ShowBuyPoint(Behaviour& controller);
}  // namespace CarActivationControllerCalls
