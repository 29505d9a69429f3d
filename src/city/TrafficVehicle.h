#pragma once
// The game's side of every traffic vehicle, beside the traffic package's TrafficDriver on the same
// object and running before it in the frame. It owns the vehicle's health record and the
// reactions to the hero the game adds to the package's driving.
//
// Today it carries the health record and the knock-back of the hero's landing and slam blasts;
// smoke, fire, the explosion, kicks, coins and crash damage come with the city's traffic damage.
#include "platform/core/Component.h"

class StatusInGame;
template <class C>
class MethodTable;

class TrafficVehicle : public Behaviour {
    GP_OBJECT(TrafficVehicle, Behaviour)
public:
    // Knock-back dealt by one blast: health taken, and the speed (units per second, a velocity
    // change) the body gets away from the gameplay camera.
    static constexpr float kBlastDamage = 3050;
    static constexpr float kBlastPush = 30;

    // The vehicle's health record, found on the vehicle on awake (scene data may set it).
    Ref<StatusInGame> status;

    // The blast's knock-back: status.hp -= 3050, then the vehicle's physics body is pushed by 30
    // along the unit vector from the gameplay camera object (GameController's `camera`; the main
    // camera in a scene without the bootstrap) to the vehicle. Without a camera the health still
    // falls and there is no push; without a health record (an error line) only the push.
    void AdForceVehicle();

    void Awake() override;

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<TrafficVehicle>& m);
};
