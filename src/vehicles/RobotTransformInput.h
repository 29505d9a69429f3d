#pragma once
// The robot hero's change between robot and car from the keyboard and a game controller, and the
// visibility of its two on-screen buttons. On the robot hero, beside DriveVehicle.
//
// The input map's "Transform" button (content/input.json) does what the on-screen buttons do: on
// foot it turns the robot into its car (DriveVehicle::TransformToDrive), driving the robot's car it
// turns the car back (CarComponents::TransformationToChar). The to-car button shows while the robot
// is on foot in fight control and no change runs (the hero's control also hides it in shoot
// control); the to-robot button shows while the robot drives as its car and no change runs. While he
// is his car the HUD's GET OUT button (getOutButton) is hidden: the to-robot button is the way out, and
// GET OUT would only toggle the driving request, which the next car handle he reaches then takes as a
// press. A hero without a car of his own (DriveVehicle::robotCar) is left alone.
#include "platform/core/Engine.h"

class DriveVehicle;

class RobotTransformInput : public Behaviour {
    GP_OBJECT(RobotTransformInput, Behaviour)
public:
    static inline const char* kButton = "Transform";

    Ref<GameObject> getOutButton;  // the HUD's GET OUT (scene data; optional)

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<RobotTransformInput>& m);
    void Update() override;

    // The robot stands on foot with no change running.
    bool OnFoot() const;
    // The robot is its car, driven, with no change running.
    bool Driving() const;

private:
    DriveVehicle* Drive() const;
    bool hidGetOut_ = false;
};
