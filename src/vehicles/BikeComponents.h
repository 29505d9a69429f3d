#pragma once
// The vehicle side of every bike of the city, on the bike's root object: the handle and seat the
// hero's DriveVehicle walks through, the AI rider seated on it and how the follow camera frames it.
// `driving` is lowered by the hero's get-on (or by the rider's death).
//
// Each frame, in this order:
//   - the bike's health (its own StatusInGame) at 0 or less, once: the bike is left EmptyOn and a
//     seated rider drops off as a limp body, silently, removed 10 s later;
//   - the game over while the hero rides (vehicle status Player): the hero's body goes limp on the
//     bike, every frame the condition holds;
//   - a seated rider while `driving` is false and the bike alive (the hero is getting on): the rider
//     goes limp and flies backwards off the bike (forcePoint: a velocity change of 50 against its
//     forward), with one of deathSoundClips unless the bike is already EmptyOn, and is removed 10 s
//     later.
// A rider leaves the bike at most once; the bike is never given another.
//
// A collider tagged "Vehicle" entering the bike's trigger volume while the hero rides it faster than
// kThrowSpeed km/h throws him off (DriveVehicle::PlayerHit).
#include <vector>

#include "platform/core/Engine.h"
#include "vehicles/CameraViewSetting.h"

class AudioClip;
class BikeController;
class DriveVehicle;
class Rigidbody;
class StatusInGame;
class TrafficDriver;

class BikeComponents : public Behaviour {
    GP_OBJECT(BikeComponents, Behaviour)
public:
    // A crash at this speed (km/h) or below leaves the hero on the bike.
    static constexpr float kThrowSpeed = 30;

    // Scene data.
    Ref<Transform> handleTrigger;  // its collider is a trigger tagged "HandleTrigger"
    Ref<Transform> sitPoint;       // the seat
    Ref<Transform> driver;         // the AI rider seated on the bike, or none
    std::vector<Ref<AudioClip>> deathSoundClips;
    bool driving = true;
    Ref<Rigidbody> forcePoint;  // the rider's body pushed when he is thrown off
    CameraViewSetting cameraViewSetting;
    Ref<BikeController> bikeControl;

    // Run time.
    Ref<TrafficDriver> trafficDriver;  // the bike's own, taken on start
    Ref<StatusInGame> status;          // the bike's health, taken on start
    bool isRiderKill = false;
    Ref<GameObject> player;
    Ref<DriveVehicle> driveVehicle;

    // Every body in the hierarchy dynamic, every collider in it on.
    static void Ragdoll(Transform& root);

    void VisitFields(FieldVisitor& f) override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

private:
    void RiderKilled();
    void HeroLimpAtGameOver();
    void ThrowOffRider();
    void ReleaseRider();
    GameObject* Hero();
};
