#pragma once
// Aiming down the sights of a first-person gun (on the gun model under its gun camera): while
// "Fire2" is held the gun moves to zoomPosition and the camera zooms to zoomFov, with the aim
// sound once per press; released, both go back. The gun sways after the look axes.
#include "platform/core/Engine.h"

class AudioSource;
class Camera;

class AimScript : public Behaviour {
    GP_OBJECT(AimScript, Behaviour)
public:
    float aimSpeed = 6.5f;
    float moveSpeed = 15;
    Vector3 defaultPosition;
    Vector3 zoomPosition;
    Ref<Camera> gunCamera;
    float fovSpeed = 15;
    float zoomFov = 30;
    float defaultFov = 60;
    Ref<AudioSource> aimSound;
    bool soundHasPlayed = false;
    float mouseX = 0, mouseY = 0;
    Quaternion rotationSpeed = Quaternion::identity();

    void Start() override;
    void Update() override;
    void VisitFields(FieldVisitor& f) override;
};
