#include "weapons/GunHanddle.h"

#include "platform/core/Reflect.h"
#include "platform/input/Input.h"
#include "platform/packages/VehicleInputManager.h"
#include "state/GlobalConstant.h"
#include "weapons/MiniGunPlayerController.h"
#include "weapons/WeaponController.h"
#include "weapons/WeaponLauncher.h"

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

// The gun in the hero's hand is the model of GlobalConstant::CurrrentGun, which need not be the
// controller's current launcher: entering shoot control makes the first owned gun current there
// while the hand keeps the selected one. Either being the mini gun counts.
bool GunHanddle::HoldsMiniGun() const {
    if (!weapon) return false;
    const auto isMiniGun = [](const WeaponLauncher* l) {
        return l && l->gameObject().GetComponent<MiniGunPlayerController>() != nullptr;
    };
    const auto& guns = weapon->WeaponLists;
    const int inHand = G::CurrrentGun;
    if (inHand >= 0 && inHand < static_cast<int>(guns.size()) && isMiniGun(guns[inHand].get())) return true;
    return isMiniGun(weapon->Current());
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
            if (weapon && !HoldsMiniGun()) weapon->LaunchWeapon();
        } else {
            G::firtFireTime = kFirstShotDelay;
        }
        if (Input::GetButtonDown("switchGun")) SwitchWeapon();
    }
}
