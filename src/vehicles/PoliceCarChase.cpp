/*
 * Watches for the police alert every frame and, when the hero is near enough, switches the traffic
 * driver beside it from AI to ChasePlayer. The change is one way here: isChasing is set and not
 * cleared, so Update then stops at its first test.
 */
#include "vehicles/PoliceCarChase.h"

#include "flow/GameController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/packages/TrafficDriver.h"
#include "state/GlobalConstant.h"

GP_REGISTER(PoliceCarChase)

void PoliceCarChase::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("alertDistance", alertDistance);
    f("driver", driver);
    f("isChasing", isChasing);
}

void PoliceCarChase::VisitMethods(MethodTable<PoliceCarChase>& m) { m("Chase", &PoliceCarChase::Chase); }

void PoliceCarChase::Start() {
    if (!driver) driver = GetComponent<TrafficDriver>();
}

void PoliceCarChase::Update() {
    if (isChasing || !GlobalConstant::policeManActive || !driver) return;
    if (driver->vehicleStatus != VehicleStatus::AI) return;  // parked, driven by the hero, or chasing
    GameController* game = GameController::Instance.get();
    // The tag is searched only without a game controller; a controller whose MainPlayer is empty
    // gives no hero and so no chase.
    const GameObject* tagged = game ? nullptr : GameObject::FindWithTag("Player");
    const Transform* hero = game ? game->MainPlayer.get() : tagged ? &tagged->transform() : nullptr;
    if (!hero || Vector3::Distance(hero->position(), transform().position()) > alertDistance) return;
    Chase();
}

void PoliceCarChase::Chase() {
    if (!driver) return;
    isChasing = true;
    driver->vehicleStatus = VehicleStatus::ChasePlayer;
    driver->oneWay = driver->AIActive = true;
}
