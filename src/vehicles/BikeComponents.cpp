/*
 * Handles how the AI rider and the hero go limp or come off a city bike, by checks in each Update
 * and by trigger contacts. The traffic driver's vehicleStatus tells whether the hero is riding,
 * and driver is set only while an AI rider is seated. Both ways of losing that rider end in
 * ReleaseRider, which clears driver so that neither can happen to him again.
 */
#include "vehicles/BikeComponents.h"

#include "flow/GameController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/packages/BikeController.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "state/GlobalConstant.h"
#include "state/StatusInGame.h"
#include "vehicles/DriveVehicle.h"

GP_REGISTER(BikeComponents)

namespace {
// How hard a rider is thrown off backwards (a velocity change, m/s), and how long his body lies.
constexpr float kThrowOffPush = 50;
constexpr float kBodyLifetime = 10;
}  // namespace

void BikeComponents::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("handleTrigger", handleTrigger);
    f("sitPoint", sitPoint);
    f("driver", driver);
    f("deathSoundClips", deathSoundClips);
    f("driving", driving);
    f("forcePoint", forcePoint);
    f("cameraViewSetting", cameraViewSetting);
    f("bikeControl", bikeControl);
    f("trafficDriver", trafficDriver);
    f("status", status);
    f("isRiderKill", isRiderKill);
    f("player", player);
    f("driveVehicle", driveVehicle);
}

void BikeComponents::Start() {
    trafficDriver = GetComponent<TrafficDriver>();
    status = GetComponent<StatusInGame>();
    // Looked up only when the scene left it unset, whereas the two references above are replaced
    // in any case.
    if (!bikeControl) bikeControl = GetComponent<BikeController>();
}

void BikeComponents::Ragdoll(Transform& root) {
    for (Rigidbody* part : root.GetComponentsInChildren<Rigidbody>(true)) part->isKinematic = false;
    for (Collider* part : root.GetComponentsInChildren<Collider>(true)) part->SetEnabled(true);
}

void BikeComponents::Update() {
    // Goes first: a rider killed in this frame is released here, so ThrowOffRider finds no driver
    // and neither pushes him nor plays a cry.
    RiderKilled();
    HeroLimpAtGameOver();
    ThrowOffRider();
}

// Shot (or otherwise killed): the bike is left standing empty and the rider drops where he sat.
void BikeComponents::RiderKilled() {
    // isRiderKill limits this to one run, as hp stays at 0 or below afterwards. A bike without a
    // StatusInGame has no health to lose and is skipped.
    if (!status || status->hp > 0 || isRiderKill) return;
    isRiderKill = true;
    if (trafficDriver) trafficDriver->vehicleStatus = VehicleStatus::EmptyOn;
    if (driver) {
        Ragdoll(*driver);
        ReleaseRider();
    }
    driving = false;
}

void BikeComponents::HeroLimpAtGameOver() {
    if (!GlobalConstant::isGameOver || !trafficDriver ||
        trafficDriver->vehicleStatus != VehicleStatus::Player)
        return;
    // Looked up only once the game is over and the hero is on this bike, so other frames cost no
    // search.
    GameObject* hero = Hero();
    if (!hero) return;
    Rigidbody* body = hero->GetComponent<Rigidbody>();
    if (body) body->isKinematic = true;
    // A running animator would go on posing the bones against the physics.
    if (Animator* anim = hero->GetComponent<Animator>()) anim->SetEnabled(false);
    Ragdoll(hero->transform());
}

// The hero is getting on: the rider flies off backwards, crying out unless the bike stood empty.
void BikeComponents::ThrowOffRider() {
    // A bike with hp at 0 or less is left to RiderKilled, which drops the rider without a push.
    if (!driver || driving || (status && status->hp <= 0)) return;
    Transform& rider = *driver;
    Ragdoll(rider);
    if (forcePoint)
        forcePoint->AddForce(-forcePoint->transform().forward() * kThrowOffPush, ForceMode::VelocityChange);
    // EmptyOn here means the bike had already been given up, so the rider still on it goes without
    // a cry.
    const bool standingEmpty = trafficDriver && trafficDriver->vehicleStatus == VehicleStatus::EmptyOn;
    if (!standingEmpty && !deathSoundClips.empty()) {
        if (AudioSource* voice = rider.GetComponent<AudioSource>()) {
            voice->clip = deathSoundClips[Random::Range(0, static_cast<int>(deathSoundClips.size()))];
            voice->Play();
        }
    }
    ReleaseRider();
}

void BikeComponents::ReleaseRider() {
    // Needs a seated rider, which both callers check. The removal is scheduled while driver still
    // points to him. He is then detached with his world position kept, so the body does not travel
    // on with the bike, and clearing driver comes last.
    Object::Destroy(&driver->gameObject(), kBodyLifetime);
    driver->SetParent(nullptr, true);
    driver = nullptr;
}

void BikeComponents::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Vehicle")) return;
    Debug::Log("BikeColllision");
    if (!trafficDriver || trafficDriver->vehicleStatus != VehicleStatus::Player) return;
    // At exactly 30 the hero stays on; at 31 he is thrown.
    if (!bikeControl || bikeControl->speed <= kThrowSpeed) return;
    GameObject* hero = Hero();
    DriveVehicle* drive = hero ? hero->GetComponent<DriveVehicle>() : nullptr;
    // Without a hero who has a DriveVehicle there is nobody to throw, so the body is left
    // unchanged.
    if (!drive) {
        Debug::Log("No_PlayerFound");
        return;
    }
    player = hero;
    driveVehicle = drive;
    if (Rigidbody* body = hero->GetComponent<Rigidbody>()) body->isKinematic = false;
    drive->PlayerHit();
}

// The game controller's hero; a scene without one (a test bench, a side scene) has the one tagged
// "Player".
GameObject* BikeComponents::Hero() {
    // The controller's hero is read afresh at each call, so a changed MainPlayer is followed. The
    // search by tag runs only while player is unset, and may still leave it null.
    if (GameController* game = GameController::Instance.get(); game && game->MainPlayer)
        player = &game->MainPlayer->gameObject();
    else if (!player)
        player = GameObject::FindWithTag("Player");
    return player.get();
}
