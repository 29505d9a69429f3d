#pragma once
// The first-person kit's view, on the camera that sits under the player's FirstPersonBody (and that
// FirstPersonLook pitches): it keeps the camera at the body's eye height, easing down and up as the
// body crouches and stands, and gives the ray through the centre of the view that the kit's guns
// fire along. Without a Camera on the object the ray leaves the object along its forward axis.
#include "platform/core/Engine.h"

class Camera;
class FirstPersonBody;

class GunCamera : public Behaviour {
    GP_OBJECT(GunCamera, Behaviour)
public:
    Ref<FirstPersonBody> body;  // found up the hierarchy without one
    float eyeSpeed = 10;        // share of the way to the eye height closed each second (about)

    Ray CentreRay() const;
    Camera* view() const { return view_.get(); }

    void VisitFields(FieldVisitor& f) override;
    void Awake() override;
    void LateUpdate() override;

private:
    Ref<Camera> view_;
};
