/*
 * Applies the game's damage, explosion and contact rules to one vehicle. Kicks, crashes and blasts
 * lower status->hp but do not explode anything themselves; Update reads the health, switches smoke
 * and fire and starts the explosion. Explosion branches on who is at the wheel: the hero's car is
 * stopped and kept until the delayed end of the run, while a traffic car is counted and destroyed.
 * The members isExplosion, kickedBy_ and stuntEnded_ keep later frames and contacts from repeating
 * an effect.
 */
#include "city/TrafficVehicle.h"

#include <string>

#include "audio/SoundManger.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "missions/GameUI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/packages/TrafficManager.h"
#include "platform/packages/VehicleCamera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "player/FightController.h"
#include "state/GlobalConstant.h"
#include "state/StatusInGame.h"

// Before the package's driver (-10), so damage read in a frame is the damage of that frame.
GP_REGISTER_ORDER(TrafficVehicle, -20)

void TrafficVehicle::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("status", status);
    f("driver", driver);
    f("Smoke", Smoke);
    f("fire", fire);
    f("carBody", carBody);
    f("explosionCarObj", explosionCarObj);
    f("explosion", explosion);
    f("isSmoke", isSmoke);
    f("isExplosion", isExplosion);
}

void TrafficVehicle::VisitMethods(MethodTable<TrafficVehicle>& m) {
    m("AdForceVehicle", &TrafficVehicle::AdForceVehicle);
    m("GameOverCall", &TrafficVehicle::GameOverCall);
    m("FireTimeOut", &TrafficVehicle::FireTimeOut);
    m("StuntComplete", &TrafficVehicle::StuntComplete);
}

void TrafficVehicle::Awake() {
    if (!status) status = gameObject().GetComponent<StatusInGame>();
    if (!driver) driver = gameObject().GetComponent<TrafficDriver>();
    if (!status)
        Debug::LogError("TrafficVehicle on " + gameObject().name +
                        ": no StatusInGame, the vehicle takes no damage");
    if (!driver)
        Debug::LogError("TrafficVehicle on " + gameObject().name +
                        ": no TrafficDriver, the vehicle counts as parked and empty");
}

namespace {
// The gameplay camera object: the bootstrap's camera, else the main camera.
Transform* GameplayCamera() {
    if (GameController::Instance && GameController::Instance->camera)
        return &GameController::Instance->camera->transform();
    if (Camera* cam = Camera::main()) return &cam->transform();
    return nullptr;
}

void Show(const Ref<GameObject>& go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}
}  // namespace

bool TrafficVehicle::IsBike() const { return driver && driver->isBike; }

void TrafficVehicle::Update() {
    // Frees the vehicle for the next kick once this one is over. It comes before the status test
    // so that it also happens without a health record.
    if (kickedBy_ && !kickedBy_->isPress) kickedBy_ = nullptr;
    if (!status) return;
    const float hp = status->hp;
    const bool bike = IsBike();

    // Fire: off once the health is gone, on while a car burns; a wreck that still burns keeps its
    // fire (switched only on a change, so the particles are not restarted every frame).
    if (fire) {
        // Starts from the present state and lets the later test win: a car at hp -50 is set off,
        // then on again because it is below 20; a bike at -50 stays off; at 500 nothing changes.
        bool on = fire->activeSelf();
        if (hp <= 0) on = false;
        if (!bike && hp < kFireBelow) on = true;
        Show(fire, on);
    }
    if (bike) return;

    // A drop from 1500 straight to 10 skips the smoke: Smoke is kept off and isSmoke stays false.
    // A car that was already smoking does not come in here again, so its smoke is left on while it
    // burns.
    if (hp <= kSmokeAt && !isSmoke) {
        if (hp > kFireBelow) {
            Show(Smoke, true);
            isSmoke = true;
        } else {
            Show(Smoke, false);
        }
    }
    // At hp 10 the car waits for this call to write 0; at hp -50 the next line can explode it in
    // this same frame. The repeated calls just write 0 again.
    if (hp < kFireBelow) Invoke("FireTimeOut", kBurnOutDelay, [this] { FireTimeOut(); });
    if (hp <= 0 && !GlobalConstant::isGameOver && !isExplosion) Explosion();
}

void TrafficVehicle::Explosion() {
    isExplosion = true;
    if (SoundManger::Instance) SoundManger::Instance->RobotDead();
    // Without a driver the vehicle counts as EmptyOff, which ends at the status test further down:
    // sound and flag, but no effect or wreck.
    const VehicleStatus who = driver ? driver->vehicleStatus : VehicleStatus::EmptyOff;

    if (who == VehicleStatus::Player) {
        SpawnExplosion();
        Show(carBody, false);
        ShowWreck(0);
        // The burnt car dies where it blew up: nobody drives its invisible body away from the wreck
        // (and LastCamera, on the car, with it) in the 2 s before the run ends.
        if (driver) driver->SetEnabled(false);
        if (auto* body = gameObject().GetComponent<Rigidbody>()) {
            body->velocity = Vector3::zero();
            body->angularVelocity = Vector3::zero();
        }
        // The hero hidden below is taken from driver->playerObj, so that is refreshed first. The
        // controller's playerObj goes before MainPlayer, and with neither the driver keeps the one
        // it had.
        if (GameController* gc = GameController::Instance.get(); gc && driver) {
            if (gc->playerObj)
                driver->playerObj = gc->playerObj;
            else if (gc->MainPlayer)
                driver->playerObj = &gc->MainPlayer->gameObject();
        }
        // The hero goes with his car (in Mode 1 he stays).
        if (GameObject* hero = driver ? driver->playerObj.get() : nullptr; hero && GlobalConstant::Mode != 1)
            hero->SetActive(false);
        if (TrafficManager* traffic = TrafficManager::Instance.get(); traffic && traffic->vehicleCamera)
            traffic->vehicleCamera->SetEnabled(false);
        if (driver) Show(driver->LastCamera, true);
        // The callback captures this, so the car must outlive the 2 s; this branch returns without
        // destroying it.
        Invoke("GameOverCall", kGameOverDelay, [this] { GameOverCall(); });
        return;
    }
    if (who != VehicleStatus::AI && who != VehicleStatus::EmptyOn) return;

    SpawnExplosion();
    // The wreck has to be detached before the car is destroyed at the end, or it would go with it.
    ShowWreck(kWreckLifetime);
    if (LevelHandler* level = LevelHandler::instance.get()) {
        ++level->currentCarDestroy;
        Debug::Log("currentCarDestroy :: " + std::to_string(level->currentCarDestroy));
    }
    Object::Destroy(&gameObject());
}

void TrafficVehicle::SpawnExplosion() {
    if (!explosion) return;
    if (GameObject* effect = Object::Instantiate(explosion, transform().position(), Quaternion::identity()))
        Object::Destroy(effect, kExplosionLifetime);
}

void TrafficVehicle::ShowWreck(float lifetime) {
    if (!explosionCarObj) return;
    explosionCarObj->transform().SetParent(nullptr, true);
    Show(explosionCarObj, true);
    if (lifetime > 0) Object::Destroy(explosionCarObj.get(), lifetime);
}

void TrafficVehicle::GameOverCall() { GlobalConstant::isGameOver = true; }

void TrafficVehicle::FireTimeOut() {
    // Leaves the explosion to the next Update, which also checks that the run is not over.
    if (status) status->hp = 0;
}

void TrafficVehicle::StuntComplete() {
    if (GameUI::Instance) GameUI::Instance->GameEndStuntMode();
    // The success panel is read in normal time, whatever slowed the stunt's end.
    Time::timeScale = 1;
}

void TrafficVehicle::AdForceVehicle() {
    // From hp 3000 this leaves -50, so a car explodes at its next Update. The health goes first
    // because the return below can skip the push.
    if (status)
        status->hp -= kBlastDamage;
    else
        Debug::LogError("TrafficVehicle on " + gameObject().name +
                        ": no StatusInGame, the blast does no damage");
    auto* body = gameObject().GetComponent<Rigidbody>();
    Transform* cam = GameplayCamera();
    if (!body || !cam) return;
    // Normalised, so the push is the same at any distance, and VelocityChange makes it independent
    // of the vehicle's mass.
    const Vector3 away = (transform().position() - cam->position()).normalized();
    body->AddForce(away * kBlastPush, ForceMode::VelocityChange);
}

void TrafficVehicle::Kicked(FightController& fight) {
    if (!fight.isPress || kickedBy_.get() == &fight) return;
    // Recorded before the body and camera tests, so a kick counts as spent even when there is no
    // push.
    kickedBy_ = &fight;
    if (status) status->hp -= kKickDamage;
    auto* body = gameObject().GetComponent<Rigidbody>();
    Transform* cam = GameplayCamera();
    if (!body || !cam) return;
    const Vector3 away = (transform().position() - cam->position()).normalized();
    body->AddForce(away * kKickPush, ForceMode::VelocityChange);
}

void TrafficVehicle::OnTriggerEnter(Collider& other) {
    GameObject& go = other.gameObject();
    if (go.CompareTag("coin")) {
        Object::Destroy(&go);
    } else if (go.CompareTag("win")) {
        // Once: a car rolling back over the line and through it again has ended its stunt.
        if (stuntEnded_) return;
        stuntEnded_ = true;
        if (GameUI::Instance) GameUI::Instance->ShowStuntEndPanel();
        Invoke("StuntComplete", kStuntCompleteDelay, [this] { StuntComplete(); });
    } else if (go.CompareTag("Kick")) {
        if (!driver || driver->vehicleStatus != VehicleStatus::AI) return;
        if (FightController* fight = go.GetComponentInParent<FightController>()) Kicked(*fight);
    }
}

void TrafficVehicle::OnTriggerStay(Collider& other) {
    if (driver && other.gameObject().CompareTag("Player")) driver->AIBrake = false;
}

void TrafficVehicle::OnCollisionEnter(const Collision& collision) {
    // Crashes cost health only while the hero drives; collision.gameObject can be empty, so it is
    // tested before its tag is read.
    if (!status || !driver || driver->vehicleStatus != VehicleStatus::Player || !collision.gameObject) return;
    if (collision.gameObject->CompareTag("building") || collision.gameObject->CompareTag("Vehicle"))
        status->hp -= kCrashDamage;
}
