#pragma once
// The game's side of every traffic vehicle, beside the traffic package's TrafficDriver on the same
// object and running before it in the frame. The driver owns who drives (vehicleStatus), the bike
// flag, AIActive / AIBrake, the hero it knows and LastCamera; this behaviour owns the vehicle's
// health record and what the game adds to the driving:
//
// Damage, checked each frame (cars only: a bike never smokes, burns or explodes here):
//   hp <= 1000 (and above 20)  Smoke comes on, once, and stays on;
//   hp < 20                    fire comes on and the car burns out (FireTimeOut, hp = 0) 7 s after it
//                              first fell below 20: each frame below 20 queues another burn-out call,
//                              so the first one queued decides;
//   hp <= 0                    fire off unless it is still burning, and the car explodes once, unless
//                              the run is already over.
// The explosion plays the sound manager's RobotDead. By who drives:
//   Player (the hero's own car)  explosion effect, carBody hidden, the burnt-out body shown and
//                                left where the car stood, the car stopped there and no longer
//                                driven, the hero hidden (unless Mode 1), the vehicle follow camera
//                                off, LastCamera on, and the run ends 2 s later;
//   AI, EmptyOn                  explosion effect, the burnt-out body, one more destroyed car for the
//                                level handler ("currentCarDestroy :: N"), and the car is removed;
//   EmptyOff, ChasePlayer        only marked exploded.
// Only the hero's own car ends the run: a traffic car that blows up while the hero drives another
// vehicle counts and goes like one destroyed while he is on foot (the hero sitting in some vehicle
// says nothing about the car that exploded).
//
// Contacts:
//   a trigger tagged "coin" the vehicle enters        the coin's object is destroyed (it pays then);
//   a trigger tagged "win" (end of a stunt track)     the HUD's stunt-end panel, StuntComplete 4 s later
//                                                      (once per vehicle);
//   the hero's "Kick" volume on an AI car while his   hp -= 500 and a velocity change of 50 away from the
//   kick plays (FightController::isPress)            gameplay camera; one blow per kick, however often
//                                                      the foot touches the car during it;
//   an object tagged "Player" staying in one of the   AIBrake cleared (the driver's ray raises it again
//   vehicle's trigger volumes                         when something is really ahead);
//   the hero's car (Player) hitting an object tagged  hp -= 10 a contact.
//   "building" or "Vehicle"
//
// The burnt-out body of a removed traffic car stays in the street for kWreckLifetime seconds and
// then goes, so a long run does not fill the city with wrecks; the hero's stays.
#include "platform/core/Engine.h"

class FightController;
class StatusInGame;
class TrafficDriver;
template <class C>
class MethodTable;

class TrafficVehicle : public Behaviour {
    GP_OBJECT(TrafficVehicle, Behaviour)
public:
    // Knock-back dealt by one blast: health taken, and the speed (units per second, a velocity
    // change) the body gets away from the gameplay camera.
    static constexpr float kBlastDamage = 3050;
    static constexpr float kBlastPush = 30;
    // A kick on an AI car.
    static constexpr float kKickDamage = 500;
    static constexpr float kKickPush = 50;
    // One crash of the hero's car into a building or another vehicle.
    static constexpr float kCrashDamage = 10;
    // Health at and below which the car smokes, and below which it burns.
    static constexpr float kSmokeAt = 1000;
    static constexpr float kFireBelow = 20;
    // Seconds from catching fire to the burn-out, from the hero's car exploding to the end of the
    // run, and from a stunt track's end to its success panel.
    static constexpr float kBurnOutDelay = 7;
    static constexpr float kGameOverDelay = 2;
    static constexpr float kStuntCompleteDelay = 4;
    // Seconds the explosion effect and a removed car's wreck stay.
    static constexpr float kExplosionLifetime = 5;
    static constexpr float kWreckLifetime = 30;

    // The vehicle's health record, found on the vehicle on awake (scene data may set it).
    Ref<StatusInGame> status;
    // The package's driver on the same object, found on awake (scene data may set it).
    Ref<TrafficDriver> driver;
    // Damage effects, inactive at first.
    Ref<GameObject> Smoke;
    Ref<GameObject> fire;
    // The intact body, hidden when the hero's car explodes; the burnt-out body, shown and detached.
    Ref<GameObject> carBody;
    Ref<GameObject> explosionCarObj;
    // The explosion effect, spawned at the vehicle with no rotation.
    Prefab explosion;

    // Run time.
    bool isSmoke = false;
    bool isExplosion = false;

    // The blast's knock-back: status.hp -= 3050, then the vehicle's physics body is pushed by 30
    // along the unit vector from the gameplay camera object (GameController's `camera`; the main
    // camera in a scene without the bootstrap) to the vehicle. Without a camera the health still
    // falls and there is no push; without a health record (an error line) only the push.
    void AdForceVehicle();
    // Delayed calls: the end of the run; the burn-out (hp = 0); a stunt track's success (the HUD's
    // GameEndStuntMode, normal time).
    void GameOverCall();
    void FireTimeOut();
    void StuntComplete();
    // The explosion as described above; Update calls it once when the health is gone.
    void Explosion();

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<TrafficVehicle>& m);

private:
    bool IsBike() const;
    void SpawnExplosion();
    // Shows the burnt-out body where the car is, detached from it; removed after `lifetime` s (0: kept).
    void ShowWreck(float lifetime);
    void Kicked(FightController& fight);
    // The kick that already struck: further contacts of the same kick do nothing.
    Ref<FightController> kickedBy_;
    bool stuntEnded_ = false;
};
