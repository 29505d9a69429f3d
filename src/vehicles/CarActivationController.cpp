/*
 * Decides which showroom cars can be entered by matching array positions against the stored
 * purchases. Start makes the first pass and schedules the cars' appearance; a later ShowBuyPoint
 * repeats the pass from fresh data, so a purchase has to be stored before the call to have an
 * effect.
 */
#include "vehicles/CarActivationController.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "state/Data.h"

GP_REGISTER(CarActivationController)

void CarActivationController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("triggerHandler", triggerHandler);
    f("ParticleBuy", ParticleBuy);
    f("AllCars", AllCars);
    f("purchasedCarList", purchasedCarList);
}

void CarActivationController::VisitMethods(MethodTable<CarActivationController>& m) {
    m("ShowBuyPoint", &CarActivationController::ShowBuyPoint);
    m("ActiveAllCar", &CarActivationController::ActiveAllCar);
}

void CarActivationController::Start() {
    // A mismatch is reported but does not stop the setup: the pass runs over the handles, so
    // surplus markers are left as the scene has them.
    if (ParticleBuy.size() != triggerHandler.size())
        Debug::LogError("CarActivationController on '", gameObject().name, "': ", triggerHandler.size(),
                        " handle triggers but ", ParticleBuy.size(), " buy markers");
    ShowBuyPoint();
    Invoke("ActiveAllCar", kActivationDelay, [this] { ActiveAllCar(); });
}

void CarActivationController::ShowBuyPoint() {
    purchasedCarList = Data::GetPurchaseCarList();
    for (size_t i = 0; i < triggerHandler.size(); ++i) {
        // With purchases {0, 2} and three cars, handles 0 and 2 go active and marker 1 stays lit.
        const bool owned = std::find(purchasedCarList.begin(), purchasedCarList.end(), static_cast<int>(i)) !=
                           purchasedCarList.end();
        if (triggerHandler[i]) triggerHandler[i]->SetActive(owned);
        // A showroom shorter on markers than on cars was said on start; its cars just have none.
        if (i < ParticleBuy.size() && ParticleBuy[i]) ParticleBuy[i]->SetActive(!owned);
    }
}

void CarActivationController::ActiveAllCar() {
    // Ownership plays no part here: an unowned car appears too, with its handle off.
    for (Ref<GameObject>& car : AllCars)
        if (car) car->SetActive(true);
}

namespace CarActivationControllerCalls {
void ShowBuyPoint(Behaviour& controller) {
    if (auto* showroom = dynamic_cast<CarActivationController*>(&controller)) {
        showroom->ShowBuyPoint();
        return;
    }
    Debug::LogError("'", controller.gameObject().name, "' holds no CarActivationController for its showroom");
}
}  // namespace CarActivationControllerCalls
