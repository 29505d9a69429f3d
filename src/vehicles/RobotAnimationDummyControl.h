#pragma once
// Loops the robot's change on a display model: the first change to a car `delay` seconds after the
// object becomes active, then back and forth every 5 s, through the display model's animation
// triggers "robot to car" and "car to robot". Deactivating the object (or disabling this) stops the
// loop; activating it again starts over from the first wait.
#include "platform/core/Engine.h"

class Animator;

class RobotAnimationDummyControl : public Behaviour {
    GP_OBJECT(RobotAnimationDummyControl, Behaviour)
public:
    Ref<Animator> anim;  // the display model's animation controller
    float delay = 0;     // seconds before the first change

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<RobotAnimationDummyControl>& m);
    void OnEnable() override;
    void OnDisable() override;

private:
    // Seconds between the later changes.
    static constexpr float kEvery = 5;
    Routine ToCar(float wait);
    Routine ToRobot(float wait);
};
