#pragma once
// Mouse and stick look for the first-person kit's player, on the object of its FirstPersonBody:
// each frame the look input turns the body about the vertical (yaw) and tilts `head` (the gun
// camera, or a pivot it sits under) about its own x axis (pitch), clamped to minPitch..maxPitch
// (negative looks up). The yaw and pitch start from the poses the scene gives the two.
//
// While the body plays (not held, not restarting) the look asks for a captured cursor; held (the
// pause, an end panel) it frees it, so the panels' buttons can be clicked.
#include "platform/core/Engine.h"

class FirstPersonBody;

class FirstPersonLook : public Behaviour {
    GP_OBJECT(FirstPersonLook, Behaviour)
public:
    float sensitivity = 2;  // degrees per look unit
    float minPitch = -80, maxPitch = 80;
    Ref<Transform> head;
    bool captureCursor = true;

    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }

    void VisitFields(FieldVisitor& f) override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    Ref<FirstPersonBody> body_;
    float yaw_ = 0, pitch_ = 0;
};
