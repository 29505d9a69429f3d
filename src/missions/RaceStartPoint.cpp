#include "missions/RaceStartPoint.h"

#include "flow/GameController.h"
#include "missions/InfoItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "state/GlobalConstant.h"
#include "vehicles/CarComponents.h"
#include "vehicles/DriveVehicle.h"

GP_REGISTER(RaceStartPoint)

void RaceStartPoint::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("raceCar", raceCar);
    f("playerEntry", playerEntry);
    f("marker", marker);
}

void RaceStartPoint::VisitMethods(MethodTable<RaceStartPoint>& m) {
    m("StartRace", &RaceStartPoint::StartRace);
}

void RaceStartPoint::Start() {
    if (!raceCar) {
        Debug::LogError("RaceStartPoint on '", gameObject().name, "': no raceCar; no race starts here");
        return;
    }
    if (!playerEntry) playerEntry = raceCar->gameObject().GetComponent<InfoItem>();
    slotPosition_ = raceCar->transform().position();
    slotRotation_ = raceCar->transform().rotation();
}

// The hero on foot (his own collider: seated, it is off), or the race car while he drives it.
bool RaceStartPoint::HeroArrives(Collider& other) const {
    GameController* game = GameController::Instance.get();
    Transform* hero = game ? game->MainPlayer.get() : nullptr;
    if (!hero || !raceCar) return false;
    if (other.transform().IsChildOf(*hero) && !GlobalConstant::isOnVehicle) return true;
    Rigidbody* body = other.attachedRigidbody();
    if (!body || &body->gameObject() != &raceCar->gameObject()) return false;
    const auto* driver = raceCar->gameObject().GetComponent<TrafficDriver>();
    return driver && driver->vehicleStatus == VehicleStatus::Player;
}

void RaceStartPoint::OnTriggerEnter(Collider& other) {
    if (started_ || GlobalConstant::isGameOver || GlobalConstant::isGameSuccess) return;
    if (HeroArrives(other)) StartRace();
}

void RaceStartPoint::StartRace() {
    if (started_) return;
    GameController* game = GameController::Instance.get();
    if (!game || !game->MainPlayer || !raceCar) {
        Debug::LogError("RaceStartPoint on '", gameObject().name,
                        "': no hero or race car; the race does not start");
        return;
    }
    // Back on the grid, standing still, facing down the track.
    Transform& car = raceCar->transform();
    car.SetPositionAndRotation(slotPosition_, slotRotation_);
    if (auto* body = raceCar->gameObject().GetComponent<Rigidbody>()) {
        body->velocity = Vector3::zero();
        body->angularVelocity = Vector3::zero();
    }
    // A hero on foot takes the wheel; one busy getting into another vehicle starts no race.
    Transform& hero = *game->MainPlayer;
    if (!hero.IsChildOf(car)) {
        auto* driving = hero.gameObject().GetComponent<DriveVehicle>();
        if (!driving || !driving->SitIn(*raceCar)) return;
    }
    started_ = true;
    GlobalConstant::Mode = kRacingMode;

    // The player's entry was switched off on start outside racing mode; the race needs its frames.
    if (playerEntry) playerEntry->SetEnabled(true);
    game->CarBodyStatic();

    if (marker) marker->SetActive(false);
    if (auto* volume = gameObject().GetComponent<Collider>()) volume->SetEnabled(false);
    Debug::Log("race started");
}
