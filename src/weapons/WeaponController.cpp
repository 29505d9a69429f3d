/*
 * Keeps one gun of a shooter current and passes the trigger on to it. CurrentWeapon is the single
 * source of truth: the per-frame step derives each launcher's OnActive from it, so a change made
 * anywhere takes effect by the next step. Owned guns are held as indexes into WeaponLists, with
 * `stor` as the position in that list, so the order of the launchers among the children gives
 * those indexes their meaning.
 */
#include "weapons/WeaponController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/input/TouchController.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"
#include "weapons/WeaponLauncher.h"

GP_REGISTER(WeaponController)

namespace {
using G = GlobalConstant;
constexpr int kSwitchZone = 2;
}  // namespace

void WeaponController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("TargetTag", TargetTag);
    f("ShowCrosshair", ShowCrosshair);
    f("HideNoUse", HideNoUse);
    f("isPlayer", isPlayer);
    f("WeaponLists", WeaponLists);
    f("CurrentWeapon", CurrentWeapon);
    f("purchaseWeaponList", purchaseWeaponList);
    f("stor", stor);
}

void WeaponController::VisitMethods(MethodTable<WeaponController>& m) {
    // The cast picks the overload that takes an index; the bare name would be ambiguous.
    m("LaunchWeapon", static_cast<void (WeaponController::*)(int)>(&WeaponController::LaunchWeapon));
    m("SwitchWeapon", &WeaponController::SwitchWeapon);
}

void WeaponController::Awake() {
    WeaponLists.clear();
    // Inactive guns are collected too; leaving them out would shift the indexes of the guns after
    // them.
    for (WeaponLauncher* l : GetComponentsInChildren<WeaponLauncher>(true)) WeaponLists.push_back(l);
    if (isPlayer) {
        purchaseWeaponList = Data::GetPurchaseGunsList();
        touchControl = TouchController::active();
        // The fallback also finds a touch controller that is switched off.
        if (!touchControl) touchControl = Object::FindObjectOfType<TouchController>(true);
        if (G::Mode != 3 && !purchaseWeaponList.empty() && touchControl &&
            kSwitchZone < static_cast<int>(touchControl->zones.size()))
            touchControl->ShowZone(kSwitchZone);
    }
}

// Routines end when their object is switched off (a hero hidden in a car): the routine comes back
// with the object.
void WeaponController::OnEnable() { StartCoroutine(EachFrame()); }

void WeaponController::Start() {
    for (auto& l : WeaponLists) {
        if (!l) continue;
        l->TargetTag = TargetTag;
        l->ShowCrosshair = ShowCrosshair;
    }
}

WeaponLauncher* WeaponController::Current() const {
    // Indexes come from stored purchases and from callers, so one out of range gives null, and
    // callers treat that as no gun.
    if (CurrentWeapon < 0 || CurrentWeapon >= static_cast<int>(WeaponLists.size())) return nullptr;
    return WeaponLists[CurrentWeapon].get();
}

Routine WeaponController::EachFrame() {
    for (;;) {
        FrameStep();
        co_await NextFrame{};
    }
}

void WeaponController::FrameStep() {
    WeaponLauncher* current = Current();
    // Enemy guns leave this game-wide flag alone, so it keeps describing the hero's gun.
    if (current && !current->isAIWeapon) G::isPistol = current->ispistol;
    for (auto& l : WeaponLists)
        if (l) l->OnActive = false;
    if (isPlayer && G::isChangeControllToFire) {
        purchaseWeaponList = Data::GetPurchaseGunsList();
        G::isChangeControllToFire = false;
        // With nothing owned the hero falls back to gun 0. `stor` returns to 0 to match the front
        // of the list, and `current` is read again because the index has changed.
        CurrentWeapon = purchaseWeaponList.empty() ? 0 : purchaseWeaponList.front();
        stor = 0;
        current = Current();
    }
    if (current) current->OnActive = true;
    // The held fire button belongs to the hero: enemies shoot only through LaunchWeapon(index).
    VehicleInputManager* input = VehicleInputManager::Instance.get();
    if (isPlayer && input && input->shoot && current) current->Shoot();
}

void WeaponController::LaunchWeapon() {
    if (WeaponLauncher* l = Current()) l->Shoot();
}

void WeaponController::LaunchWeapon(int index) {
    if (G::isguide) return;
    // The index stays current after the shot, so the next frame step activates that gun.
    CurrentWeapon = index;
    if (WeaponLauncher* l = Current()) {
        l->Shoot();
        Debug::Log("shoot");
    }
}

void WeaponController::SwitchWeapon() {
    purchaseWeaponList = Data::GetPurchaseGunsList();
    if (!purchaseWeaponList.empty()) {
        // With three guns, position 2 gives 3 >= 3 and wraps to 0. The test also brings back a
        // position beyond the end of a list that has become shorter.
        stor = stor + 1 >= static_cast<int>(purchaseWeaponList.size()) ? 0 : stor + 1;
        CurrentWeapon = purchaseWeaponList[stor];
    }
    // Runs even when nothing is owned, so the guns shown still match CurrentWeapon.
    for (int i = 0; i < static_cast<int>(WeaponLists.size()); ++i) {
        WeaponLauncher* l = WeaponLists[i].get();
        if (!l) continue;
        const bool current = i == CurrentWeapon;
        if (HideNoUse) HideWeapon(l->gameObject(), current);
        l->OnActive = current;
    }
    G::CurrrentGun = CurrentWeapon;
}

void WeaponController::HideWeapon(GameObject& object, bool visible) {
    // Only the renderers are switched; the gun object stays active and its components keep
    // running.
    for (MeshRenderer* r : object.GetComponentsInChildren<MeshRenderer>(true)) r->SetEnabled(visible);
}
