#include "weapons/GunHanddle.h"

#include "platform/core/Reflect.h"
#include "platform/input/Input.h"
#include "platform/packages/VehicleInputManager.h"
#include "state/GlobalConstant.h"
#include "weapons/WeaponController.h"

GP_REGISTER(GunHanddle)

namespace {
using G = GlobalConstant;
}

void GunHanddle::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("weapon", weapon);
}

void GunHanddle::VisitMethods(MethodTable<GunHanddle>& m) { m("SwitchWeapon", &GunHanddle::SwitchWeapon); }

void GunHanddle::SwitchWeapon() {
    if (!weapon) return;
    G::isSwitchButtonPress = true;
    weapon->SwitchWeapon();
}

void GunHanddle::Update() {
    const int mode = VehicleInputManager::controlMode;
    if (mode == 1) {
        if (Input::GetKey(KeyCode::V)) {
            if (weapon) weapon->LaunchWeapon();
        } else {
            G::firtFireTime = kFirstShotDelay;
        }
        // One switch per press: held, the switch would cycle the guns every frame.
        const bool wheel = G::isShootControlOn && Input::GetAxis("Mouse ScrollWheel") != 0;
        if (Input::GetButtonDown("switchGun") || wheel) SwitchWeapon();
    } else if (mode == 2 && G::isShootControlOn) {
        if (Input::GetButton("Fire1")) {
            if (weapon) weapon->LaunchWeapon();
        } else {
            G::firtFireTime = kFirstShotDelay;
        }
        if (Input::GetButtonDown("switchGun")) SwitchWeapon();
    }
}
