#pragma once
// The vehicle side of every car of the city, on the car's root object: the driver-side and
// passenger-side handles, doors and seats the hero's DriveVehicle walks through, the AI driver
// seated in it and how the follow camera frames it.
//
// Each frame: while the power shift is on (GlobalConstant::isPowerShifting) the camera distance
// backs away toward distance + 0.3, otherwise it returns to its start value (temDistnce) at 5 units
// a second. Once `driving` is false (the hero is getting in) a seated AI driver is thrown out at
// the handle as a limp body (every body in it dynamic, every collider on), with one of
// deathSoundClips, and removed 10 s later; taking a taxi or a van this way counts "STEAL VEHICLE".
//
// The robot's own car also turns back into the robot (TransformationToChar, after
// transformationDelay seconds, DelayInCharactivation).
#include <vector>

#include "platform/core/Engine.h"
#include "vehicles/CameraViewSetting.h"

class AudioClip;
class Button;

class CarComponents : public Behaviour {
    GP_OBJECT(CarComponents, Behaviour)
public:
    // Scene data.
    Ref<Transform> handleTrigger;   // driver side; its collider is a trigger tagged "HandleTrigger"
    Ref<Transform> handleTrigger2;  // passenger side
    Ref<Transform> door;            // driver door, hinged about its local vertical axis
    Ref<Transform> door2nd;         // passenger door
    Ref<Transform> sitPoint;        // driver seat
    Ref<Transform> sitPoint2;       // passenger seat
    Ref<Transform> driver;          // the AI driver seated in the car, or none
    std::vector<Ref<AudioClip>> deathSoundClips;
    CameraViewSetting cameraViewSetting;
    bool taxi = false;
    bool van = false;
    bool driving = true;  // false once the hero gets in: a seated AI driver is thrown out
    std::vector<Ref<GameObject>> weaponBoxes;  // hidden cargo, shown once a weapon point loads it

    // The robot's car.
    Ref<GameObject> mutalkaChar;         // the robot hero
    Ref<GameObject> actualChar;          // the robot's visible model
    Ref<GameObject> dummyTrafmationCar;  // shows the car turning into the robot
    Ref<GameObject> actualCar;           // the car's visible model
    Ref<Transform> posChar;              // where the robot reappears
    Ref<Button> transformationBtn;       // the to-robot button; without it the car never turns back
    float transformationDelay = 2.7f;

    // Run time.
    float temDistnce = 0;  // the camera distance as it was on start

    // The robot's car back into the robot (click handler of transformationBtn), and its second stage.
    void TransformationToChar();
    void DelayInCharactivation();
    // Between the to-robot press and the robot standing on foot again.
    bool changingToRobot() const { return changingToRobot_; }

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<CarComponents>& m);
    void Start() override;
    void Update() override;

private:
    void ThrowOutDriver();

    bool changingToRobot_ = false;
};
