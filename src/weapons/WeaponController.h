#pragma once
// The guns of one shooter (the hero, an enemy, a police officer) and which one is current.
//
// On creation it collects the WeaponLaunchers among its children (WeaponLists, in gun-index order),
// and on the hero's controller (isPlayer) reads the owned guns and shows touch zone 2 outside
// Mode 3. On start every launcher gets TargetTag and ShowCrosshair. Once a frame (a routine, after
// every Update) it mirrors the current gun's ispistol into GlobalConstant::isPistol, makes only the
// current launcher OnActive, takes the first owned gun when the hero has just entered shoot control
// (isChangeControllToFire), and, on the hero's controller only, shoots the current gun while the
// vehicle input manager's fire button is held: the hero's trigger fires the hero's gun, never an
// enemy's.
//
// SwitchWeapon cycles through the owned guns (re-read from the progress store each time): with
// three owned it goes 1st, 2nd, 3rd, 1st; with one it stays. LaunchWeapon(index) is the enemies'
// trigger and does nothing while a guide text shows (isguide).
#include <string>
#include <vector>

#include "platform/core/Engine.h"

class TouchController;
class WeaponLauncher;

class WeaponController : public Behaviour {
    GP_OBJECT(WeaponController, Behaviour)
public:
    // Scene data.
    std::vector<std::string> TargetTag;
    bool ShowCrosshair = false;
    bool HideNoUse = true;
    bool isPlayer = false;

    // Run time.
    std::vector<Ref<WeaponLauncher>> WeaponLists;
    int CurrentWeapon = 0;
    std::vector<int> purchaseWeaponList;
    int stor = 0;
    Ref<TouchController> touchControl;

    void LaunchWeapon();
    void LaunchWeapon(int index);
    void SwitchWeapon();
    static void HideWeapon(GameObject& object, bool visible);
    WeaponLauncher* Current() const;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<WeaponController>& m);

private:
    Routine EachFrame();
    void FrameStep();
};
