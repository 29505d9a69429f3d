/*
 * Finds the hero once on start, then every few frames measures his distance and, within reach,
 * launches weapon 0 and faces him. Between the checked frames dist holds the older value.
 */
#include "vehicles/PoliceManHandlerInCar.h"

#include <algorithm>

#include "flow/GameController.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "state/GlobalConstant.h"
#include "weapons/WeaponController.h"

GP_REGISTER(PoliceManHandlerInCar)

void PoliceManHandlerInCar::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("target", target);
    f("weaponController", weaponController);
    f("attackDistance", attackDistance);
    f("interval", interval);
    f("dist", dist);
}

// The game controller's hero; a scene without one has the one tagged "Player".
void PoliceManHandlerInCar::Start() {
    if (GameController* game = GameController::Instance.get(); game && game->MainPlayer)
        target = game->MainPlayer;
    else if (GameObject* hero = GameObject::FindWithTag("Player"))
        target = &hero->transform();
}

void PoliceManHandlerInCar::Update() {
    if (GlobalConstant::isGameOver || !target) return;
    // An interval below one frame checks every frame.
    const int every = std::max(1, static_cast<int>(interval));
    // An interval of 3.9 is cut to 3 and checks frames 3, 6, 9; 0.5 becomes 0 and is raised to 1,
    // which also avoids a modulo by zero.
    if (Time::frameCount % every != 0) return;
    Transform& self = transform();
    dist = Vector3::Distance(self.position(), target->position());
    if (dist > attackDistance) return;
    if (weaponController) weaponController->LaunchWeapon(0);
    self.LookAt(*target);
    // LookAt may pitch him toward a higher or lower hero; only its yaw is kept.
    self.SetRotation(Quaternion::Euler(0, self.eulerAngles().y, 0));
}
