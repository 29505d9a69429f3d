#pragma once
// The hero's fire and gun-switch controls, each frame, by control mode:
//   - keyboard (1): V held fires the current gun (WeaponController::LaunchWeapon); the gun-switch
//     button ("switchGun": N, d-pad right) or a turn of the mouse wheel switches to the next owned
//     gun, once per press.
//   - touch (2), in shoot control only: "Fire1" held fires; "switchGun" pressed switches.
// Whenever fire is not held the first-shot delay is re-armed (GlobalConstant::firtFireTime = 0.8).
// A switch raises isSwitchButtonPress, on which the hero's control shows the new gun's model.
#include "platform/core/Engine.h"

class WeaponController;

class GunHanddle : public Behaviour {
    GP_OBJECT(GunHanddle, Behaviour)
public:
    static constexpr float kFirstShotDelay = 0.8f;

    Ref<WeaponController> weapon;

    // For an on-screen control.
    void SwitchWeapon();

    void Update() override;
    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<GunHanddle>& m);
};
