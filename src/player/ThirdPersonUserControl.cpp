#include "player/ThirdPersonUserControl.h"

#include "platform/anim/Animator.h"
#include "platform/core/Reflect.h"
#include "platform/input/TouchController.h"
#include "platform/packages/ThirdPersonCharacter.h"
#include "platform/render/Camera.h"

GP_REGISTER(ThirdPersonUserControl)

void ThirdPersonUserControl::FireMuzzulle::VisitFields(FieldVisitor& f) {
    f("firMuzzul", firMuzzul);
    f("fireRate", fireRate);
}

void ThirdPersonUserControl::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("GunsObjects", GunsObjects);
    f("firMuzzules", firMuzzules);
    f("FireBtn", FireBtn);
    f("SwitchControlFire", SwitchControlFire);
    f("SwitchControlFight", SwitchControlFight);
    f("Punch", Punch);
    f("Kick", Kick);
    f("transformetionBtn", transformetionBtn);
    f("gymEquipment", gymEquipment);
    f("swimingSoundSource", swimingSoundSource);
    f("normalSpeed", normalSpeed);
    f("fastSpeed", fastSpeed);
    f("leftHandObj", leftHandObj);
}

void ThirdPersonUserControl::VisitMethods(MethodTable<ThirdPersonUserControl>& m) {
    m("GunShow", &ThirdPersonUserControl::GunShow);
    m("GunHide", &ThirdPersonUserControl::GunHide);
    m("HideAllGuns", &ThirdPersonUserControl::HideAllGuns);
    m("ShootControl", &ThirdPersonUserControl::ShootControl);
}

void ThirdPersonUserControl::GunShow() {}
void ThirdPersonUserControl::GunHide() {}
void ThirdPersonUserControl::HideAllGuns() {}
void ThirdPersonUserControl::ShootControl() {}
void ThirdPersonUserControl::Start() {}
void ThirdPersonUserControl::Update() {}
void ThirdPersonUserControl::FixedUpdate() {}
void ThirdPersonUserControl::OnAnimatorIK(int) {}
