#pragma once
// The hero's fire and gun-switch controls, each frame, by control mode:
//   - keyboard (1): V held fires the current gun (WeaponController::LaunchWeapon); the gun-switch
//     button ("switchGun": N, d-pad right) or a turn of the mouse wheel switches to the next owned
//     gun, once per press.
//   - touch (2), in shoot control only: "Fire1" held fires; "switchGun" pressed switches. The mini
//     gun is the exception: on touch it fires its own rounds (MiniGunPlayerController, told by the
//     hero's control on the same button), so its model's launcher is not fired as well; one press
//     fires one gun. Its launcher is what V fires on the keyboard.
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
    // The gun in the hero's hand fires through its MiniGunPlayerController rather than a launcher.
    bool HoldsMiniGun() const;
    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<GunHanddle>& m);
};
