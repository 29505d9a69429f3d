#include "weapons/BallThrowContoller.h"

#include "state/PendingClasses.h"

namespace BallThrowContollerCalls {
void HoldingGetFalse(const GameObject& hero) {
    if (Behaviour* c = Pending::On(hero, PendingMember::BallThrowContollerHoldingGetFalse))
        Pending::Call(*c, PendingMember::BallThrowContollerHoldingGetFalse);
}
}  // namespace BallThrowContollerCalls
