#pragma once
// The showroom's cars of the open world. The three arrays run in step, one entry per showroom car:
// `triggerHandler[i]` holds the car's handle trigger (it can be entered only while that is active),
// `ParticleBuy[i]` is its buy marker, `AllCars[i]` the car itself. A car the player owns (its index
// in the stored list of purchased cars) can be entered and shows no marker; one not yet owned shows
// its marker and cannot be entered. The cars themselves appear kActivationDelay seconds after the
// start ("ActiveAllCar"), once the street around them has settled.
#include <vector>

#include "platform/core/Engine.h"

class CarActivationController : public Behaviour {
    GP_OBJECT(CarActivationController, Behaviour)
public:
    static constexpr float kActivationDelay = 4;

    // Scene data.
    std::vector<Ref<GameObject>> triggerHandler;
    std::vector<Ref<GameObject>> ParticleBuy;
    std::vector<Ref<GameObject>> AllCars;

    // Run time: the owned cars' indices, as last read.
    std::vector<int> purchasedCarList;

    // Re-reads the owned cars and shows each one's handle or marker (after a purchase, or when the
    // showroom's guide point is reached).
    void ShowBuyPoint();
    void ActiveAllCar();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<CarActivationController>& m);
    void Start() override;
};

namespace CarActivationControllerCalls {
// ShowBuyPoint on the controller; a behaviour of another kind is said in an error line and left.
void ShowBuyPoint(Behaviour& controller);
}  // namespace CarActivationControllerCalls
