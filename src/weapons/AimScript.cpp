/*
 * Eases a gun model and its camera between a resting and a zoomed pose while "Fire2" is up or
 * held. Each frame Update picks the goal pose, moves position and field of view a fraction of the
 * way there, then tilts the gun by the current look axes.
 */
#include "weapons/AimScript.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/input/Cursor.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"

GP_REGISTER(AimScript)

void AimScript::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("aimSpeed", aimSpeed);
    f("moveSpeed", moveSpeed);
    f("defaultPosition", defaultPosition);
    f("zoomPosition", zoomPosition);
    f("gunCamera", gunCamera);
    f("fovSpeed", fovSpeed);
    f("zoomFov", zoomFov);
    f("defaultFov", defaultFov);
    f("aimSound", aimSound);
    f("soundHasPlayed", soundHasPlayed);
    f("mouseX", mouseX);
    f("mouseY", mouseY);
    f("rotationSpeed", rotationSpeed);
}

void AimScript::Start() { Cursor::visible = false; }

void AimScript::Update() {
    Transform& t = transform();
    const float dt = Time::deltaTime;
    const bool aiming = Input::GetButton("Fire2");
    const Vector3 goal = aiming ? zoomPosition : defaultPosition;
    const float fov = aiming ? zoomFov : defaultFov;
    // The step is a share of the remaining way: at moveSpeed 15 and a 0.02 s frame it is 0.3, so
    // the gun starts fast and settles gently.
    t.SetLocalPosition(Vector3::Lerp(t.localPosition(), goal, dt * moveSpeed));
    if (gunCamera) gunCamera->fieldOfView = Mathf::Lerp(gunCamera->fieldOfView, fov, fovSpeed * dt);
    if (aiming) {
        if (!soundHasPlayed && aimSound) aimSound->Play();
        // Latched until the button is released, or the sound would restart every frame.
        soundHasPlayed = true;
    } else {
        soundHasPlayed = false;
    }
    mouseX = Input::GetAxis("Mouse X");
    mouseY = Input::GetAxis("Mouse Y");
    // Built from this frame's axes alone, not summed up, so the gun swings back to level when the
    // look input stops.
    rotationSpeed = Quaternion::Euler(-mouseY, mouseX, 0);
    t.SetLocalRotation(Quaternion::Slerp(t.localRotation(), rotationSpeed, aimSpeed * dt));
}
