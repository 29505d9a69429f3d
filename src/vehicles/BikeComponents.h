#pragma once
// The vehicle side of every bike of the city, on the bike's root object: the handle and seat the
// hero's DriveVehicle walks through, the AI rider seated on it and how the follow camera frames it.
// `driving` is lowered by the hero's get-on (or by the rider's death). The rider's own behaviour
// (thrown off, killed, the hero thrown off by a crash) is built with the races.
#include <vector>

#include "platform/core/Engine.h"
#include "vehicles/CameraViewSetting.h"

class AudioClip;
class BikeController;
class Rigidbody;

class BikeComponents : public Behaviour {
    GP_OBJECT(BikeComponents, Behaviour)
public:
    // Scene data.
    Ref<Transform> handleTrigger;  // its collider is a trigger tagged "HandleTrigger"
    Ref<Transform> sitPoint;       // the seat
    Ref<Transform> driver;         // the AI rider seated on the bike, or none
    std::vector<Ref<AudioClip>> deathSoundClips;
    bool driving = true;
    Ref<Rigidbody> forcePoint;  // the rider's body pushed when he is thrown off
    CameraViewSetting cameraViewSetting;
    Ref<BikeController> bikeControl;

    void VisitFields(FieldVisitor& f) override;
};
