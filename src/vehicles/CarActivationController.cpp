#include "vehicles/CarActivationController.h"

#include "state/PendingClasses.h"

namespace CarActivationControllerCalls {
void ShowBuyPoint(Behaviour& controller) {
    Pending::Call(controller, PendingMember::CarActivationControllerShowBuyPoint);
}
}  // namespace CarActivationControllerCalls
