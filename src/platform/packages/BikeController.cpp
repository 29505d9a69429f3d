/*
 * Drives a two-wheeled vehicle. FixedUpdate turns input into torque on the rear wheel, brakes on
 * both, a smoothed steering angle and a lean value; Update shows the result on the models and in
 * the engine's pitch. The physics body is kept from tilting, so the lean only turns leanBody and
 * does not affect the ride.
 */
#include "platform/packages/BikeController.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "state/GlobalConstant.h"

GP_REGISTER(BikeController)

void BikeController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("frontWheel", frontWheel);
    f("rearWheel", rearWheel);
    f("leanBody", leanBody);
    f("frontWheelModel", frontWheelModel);
    f("rearWheelModel", rearWheelModel);
    f("maxTorque", maxTorque);
    f("brakeTorque", brakeTorque);
    f("topSpeed", topSpeed);
    f("maxReverseSpeed", maxReverseSpeed);
    f("maxSteerAngle", maxSteerAngle);
    f("highSpeedSteerAngle", highSpeedSteerAngle);
    f("highSpeed", highSpeed);
    f("maxLean", maxLean);
    f("leanSpeed", leanSpeed);
    f("engineSound", engineSound);
    f("accel", accel);
    f("steer", steer);
    f("brake", brake);
    f("activeControl", activeControl);
    f("speed", speed);
    f("lean", lean);
}

void BikeController::Awake() {
    body_ = GetComponent<Rigidbody>();
    // Two wheels cannot hold a body up on their own: the body only turns about the vertical (the
    // constraints are world axes, so pitch goes with roll) and the lean is left to the model.
    if (body_)
        body_->constraints = body_->constraints | RigidbodyConstraints::FreezeRotationX |
                             RigidbodyConstraints::FreezeRotationZ;
}

void BikeController::FixedUpdate() {
    const float dt = Time::fixedDeltaTime;
    if (!body_) body_ = GetComponent<Rigidbody>();
    // Without activeControl the three inputs keep what they already hold, so they can be set from
    // elsewhere; the clamps below still apply.
    if (activeControl) {
        accel = std::clamp(VehicleInputManager::accelFwd - VehicleInputManager::accelBack, -1.0f, 1.0f);
        steer = VehicleInputManager::steering;
        brake = VehicleInputManager::brakeInput;
    }
    if (GlobalConstant::isGameOver || GlobalConstant::isGameSuccess) accel = steer = 0;
    accel = std::clamp(accel, -1.0f, 1.0f);
    steer = std::clamp(steer, -1.0f, 1.0f);
    const Vector3 v = body_ ? body_->velocity : Vector3::zero();
    // Metres per second to km/h. fwd is signed and negative in reverse, while speed also counts
    // sideways and vertical motion.
    const float fwd = Vector3::Dot(v, transform().forward()) * 3.6f;
    speed = v.magnitude() * 3.6f;
    // Runs from 1000 at rest to 9000 at topSpeed: 50 of 100 km/h gives 5000. Update turns that
    // into a pitch of about 1.26.
    engineRPM = 1000 + std::min(1.0f, std::fabs(fwd) / std::max(1.0f, topSpeed)) * 8000;

    // Throttle against the motion brakes first: at 30 km/h forward, full reverse brakes down to 2
    // km/h and only then drives backwards.
    bool braking = brake || (accel > 0 && fwd < -2) || (accel < 0 && fwd > 2);
    float torque = 0;
    if (!braking && accel != 0 && std::fabs(fwd) < (accel > 0 ? topSpeed : maxReverseSpeed))
        torque = maxTorque * accel;
    // Nearly standing with no throttle, the full brake keeps the bike from creeping.
    const bool hold = accel == 0 && !braking && std::fabs(fwd) < 2;

    // Steering lock narrows with speed: from 40 to 10 degrees with highSpeed 100, 50 km/h allows
    // 25.
    const float t = highSpeed > 0 ? std::clamp(speed / highSpeed, 0.0f, 1.0f) : 1.0f;
    const float lock = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * t;
    // At most four full locks a second, so centre to maxSteerAngle takes a quarter of a second.
    steerAngle += std::clamp(steer * lock - steerAngle, -4 * maxSteerAngle * dt, 4 * maxSteerAngle * dt);
    // Lean grows with the turn's sideways pull (speed x steering).
    const float wantedLean = std::clamp(steer * maxLean * std::min(1.0f, speed / 40.0f), -maxLean, maxLean);
    // Closes part of the gap each step: leanSpeed 5 at 0.02 s closes a tenth. The cap at 1
    // prevents overshoot on long steps.
    lean += (wantedLean - lean) * std::min(1.0f, leanSpeed * dt);

    if (WheelCollider* r = rearWheel.get()) {
        r->motorTorque = torque;
        r->brakeTorque = braking || hold ? brakeTorque : (accel == 0 ? 60.0f : 0.0f);
    }
    if (WheelCollider* fw = frontWheel.get()) {
        fw->motorTorque = 0;
        fw->brakeTorque = braking || hold ? brakeTorque : 0;
        fw->steerAngle = steerAngle;
    }
}

void BikeController::Update() {
    if (leanBody) {
        // The rest pose is taken once, before the first lean is applied; each frame leans from it,
        // so rotations do not add up.
        if (!hasRest_) {
            leanRest_ = leanBody->localRotation();
            hasRest_ = true;
        }
        // Positive lean to the right is a negative roll about the forward axis.
        leanBody->SetLocalRotation(leanRest_ * Quaternion::Euler(0, 0, -lean));
    }
    auto pose = [](WheelCollider* w, Transform* model) {
        if (!w || !model) return;
        Vector3 p;
        Quaternion q;
        w->GetWorldPose(p, q);
        model->SetPositionAndRotation(p, q);
    };
    pose(frontWheel.get(), frontWheelModel.get());
    pose(rearWheel.get(), rearWheelModel.get());
    if (engineSound) engineSound->pitch = 0.7f + engineRPM / 9000.0f;
}
