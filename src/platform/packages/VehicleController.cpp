/*
 * Runs the car in FixedUpdate in a fixed order: inputs, measured speed, gearbox, power shift,
 * engine speed, then torque, brakes and steering written to the wheels. The gearbox runs before
 * engineRPM is refreshed, so it shifts on the value of the previous step. Update only shows the
 * result, by moving the wheel models and setting the engine pitch. Wheel order (front left, front
 * right, rear left, rear right) is shared by all the loops, and a missing wheel is skipped.
 */
#include "platform/packages/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "state/GlobalConstant.h"

GP_REGISTER(VehicleController)

namespace {
constexpr float kMsToKmh = 3.6f;
constexpr float kTwoPi = 6.2831853f;
}  // namespace

void VehicleController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("wheelFL", wheelFL);
    f("wheelFR", wheelFR);
    f("wheelRL", wheelRL);
    f("wheelRR", wheelRR);
    f("wheelModels", wheelModels);
    f("driveWheels", driveWheels);
    f("maxEngineTorque", maxEngineTorque);
    f("torqueCurve", torqueCurve);
    f("minEngineRPM", minEngineRPM);
    f("maxEngineRPM", maxEngineRPM);
    f("engineBrakeTorque", engineBrakeTorque);
    f("gears", gears);
    f("finalDrive", finalDrive);
    f("automaticGear", automaticGear);
    f("shiftUpRPM", shiftUpRPM);
    f("shiftDownRPM", shiftDownRPM);
    f("shiftTime", shiftTime);
    f("brakeTorque", brakeTorque);
    f("topSpeed", topSpeed);
    f("maxReverseSpeed", maxReverseSpeed);
    f("maxSteerAngle", maxSteerAngle);
    f("highSpeedSteerAngle", highSpeedSteerAngle);
    f("highSpeed", highSpeed);
    f("steerSpeed", steerSpeed);
    f("shiftPower", shiftPower);
    f("shiftTopSpeed", shiftTopSpeed);
    f("shiftDrain", shiftDrain);
    f("shiftRefill", shiftRefill);
    f("engineSound", engineSound);
    f("openDoorSound", openDoorSound);
    f("closeDoorSound", closeDoorSound);
    f("accel", accel);
    f("steer", steer);
    f("brake", brake);
    f("boost", boost);
    f("activeControl", activeControl);
    f("currentGear", currentGear);
    f("NeutralGear", NeutralGear);
    f("speed", speed);
    f("engineRPM", engineRPM);
    f("powerShift", powerShift);
    f("shifting", shifting);
}

void VehicleController::VisitMethods(MethodTable<VehicleController>& m) {
    m("ShiftUp", &VehicleController::ShiftUp);
    m("ShiftDown", &VehicleController::ShiftDown);
}

void VehicleController::Awake() { body_ = GetComponent<Rigidbody>(); }

void VehicleController::OnDisable() {
    // Only the car that was under the hero's control clears the global flag; disabling another car
    // must not end the hero's power shift.
    if (wasControlled_) GlobalConstant::isPowerShifting = false;
    wasControlled_ = false;
    shifting = false;
}

std::vector<WheelCollider*> VehicleController::Wheels() const {
    // Driven and the steering rely on this order: indices 0 and 1 are the front pair. Entries may
    // be null, so callers check each one.
    return {wheelFL.get(), wheelFR.get(), wheelRL.get(), wheelRR.get()};
}

bool VehicleController::Driven(int index) const {
    switch (driveWheels) {
        case DriveWheels::Front:
            return index < 2;
        case DriveWheels::Rear:
            return index >= 2;
        case DriveWheels::All:
            return true;
    }
    return true;
}

// Takes the first segment whose end reaches rpm, so the points must be in ascending rpm. Outside
// the curve the end factors hold. With the defaults, 3350 rpm lies halfway between 2500 and 4200,
// giving a factor of 0.925 and 296 N m.
float VehicleController::TorqueAt(float rpm) const {
    if (torqueCurve.empty()) return maxEngineTorque;
    if (rpm <= torqueCurve.front().x) return maxEngineTorque * torqueCurve.front().y;
    for (size_t i = 1; i < torqueCurve.size(); ++i) {
        const Vector2& a = torqueCurve[i - 1];
        const Vector2& b = torqueCurve[i];
        if (rpm <= b.x) {
            const float t = b.x > a.x ? (rpm - a.x) / (b.x - a.x) : 1.0f;
            return maxEngineTorque * (a.y + (b.y - a.y) * t);
        }
    }
    return maxEngineTorque * torqueCurve.back().y;
}

// Leaving or entering neutral costs no shift time; only a change between forward gears starts
// shiftTimer_. In the top gear nothing happens. With automaticGear on, the next physics step may
// override the choice.
void VehicleController::ShiftUp() {
    if (NeutralGear) {
        NeutralGear = false;
        currentGear = 1;
    } else if (currentGear == 0) {
        NeutralGear = true;
    } else if (currentGear + 1 < static_cast<int>(gears.size())) {
        ++currentGear;
        shiftTimer_ = shiftTime;
    }
}

void VehicleController::ShiftDown() {
    if (NeutralGear) {
        NeutralGear = false;
        currentGear = 0;
    } else if (currentGear == 1) {
        NeutralGear = true;
    } else if (currentGear > 1) {
        --currentGear;
        shiftTimer_ = shiftTime;
    }
}

void VehicleController::ReadPlayerInput() {
    // Both pedals at full cancel out to 0, which counts as no throttle.
    accel = std::clamp(VehicleInputManager::accelFwd - VehicleInputManager::accelBack, -1.0f, 1.0f);
    steer = std::clamp(VehicleInputManager::steering, -1.0f, 1.0f);
    brake = VehicleInputManager::brakeInput;
    boost = VehicleInputManager::boostInput;
}

void VehicleController::AutomaticGearbox(float dt) {
    const int top = static_cast<int>(gears.size()) - 1;
    // Below walking pace without throttle the box sits in neutral; throttle picks the direction.
    if (accel > 0 && fwdSpeed_ > -2) {
        if (currentGear < 1) currentGear = 1;
        NeutralGear = false;
    } else if (accel < 0 && fwdSpeed_ < 2) {
        currentGear = 0;
        NeutralGear = false;
    } else if (accel == 0 && std::fabs(fwdSpeed_) < 1) {
        NeutralGear = true;
        if (currentGear > 1) currentGear = 1;
    }
    // Waiting for the timer keeps the box to one gear per shiftTime, giving engineRPM time to move
    // towards the new ratio.
    if (NeutralGear || currentGear < 1 || shiftTimer_ > 0) return;
    (void)dt;
    // The two limits must lie far enough apart that a shift does not undo itself. Going from first
    // to second at 5600 rpm brings the engine to about 5600 x 2.2 / 3.4 = 3624, well above the
    // 2400 that would shift down again.
    if (engineRPM > shiftUpRPM && currentGear < top) {
        ++currentGear;
        shiftTimer_ = shiftTime;
    } else if (engineRPM < shiftDownRPM && currentGear > 1) {
        --currentGear;
        shiftTimer_ = shiftTime;
    }
}

void VehicleController::FixedUpdate() {
    const float dt = Time::fixedDeltaTime;
    if (!body_) body_ = GetComponent<Rigidbody>();
    if (activeControl) ReadPlayerInput();
    // Placed after ReadPlayerInput so that the end of the game overrides fresh input. The brake
    // input is left as it is.
    if (GlobalConstant::isGameOver || GlobalConstant::isGameSuccess) {
        accel = 0;
        steer = 0;
        boost = false;
    }
    accel = std::clamp(accel, -1.0f, 1.0f);
    steer = std::clamp(steer, -1.0f, 1.0f);

    const Vector3 v = body_ ? body_->velocity : Vector3::zero();
    // Signed speed along the car steers the gear and brake logic, while speed covers motion in any
    // direction: sliding sideways at 10 m/s gives 36 for speed and 0 here.
    fwdSpeed_ = Vector3::Dot(v, transform().forward()) * kMsToKmh;
    speed = v.magnitude() * kMsToKmh;
    shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);

    if (automaticGear) AutomaticGearbox(dt);
    // An empty list gets one reverse and one forward ratio, and the clamp then makes currentGear a
    // valid index for the lookup below.
    if (gears.empty()) gears = {3.2f, 3.4f};
    currentGear = std::clamp(currentGear, 0, static_cast<int>(gears.size()) - 1);

    // Power shift.
    shifting = boost && accel > 0 && powerShift > 0 && !NeutralGear && currentGear >= 1;
    // At the default rates a full amount lasts 4 s of boosting and takes 12.5 s to refill.
    powerShift = std::clamp(powerShift + (shifting ? -shiftDrain : shiftRefill) * dt, 0.0f, 100.0f);
    // The flag is global, so only the controlled car writes it. A car that has just lost control
    // clears it once, which is why wasControlled_ is updated after this.
    if (activeControl)
        GlobalConstant::isPowerShifting = shifting;
    else if (wasControlled_)
        GlobalConstant::isPowerShifting = false;
    wasControlled_ = activeControl;

    // Engine speed from the road speed through the gear; free revving in neutral.
    const auto wheels = Wheels();
    float radius = 0.35f;
    for (WheelCollider* w : wheels)
        if (w) radius = w->radius;
    // The reverse ratio is positive too; the direction of drive comes from the sign of accel.
    const float ratio = gears[static_cast<size_t>(currentGear)] * finalDrive;
    // In gear: 36 km/h is 10 m/s, which on a 0.35 m wheel is about 273 turns a minute, and first
    // gear (3.4 x 3.6) makes that about 3340 rpm. In neutral, full throttle aims for 800 + 0.6 x
    // 6200 = 4520.
    float targetRPM;
    if (NeutralGear)
        targetRPM = minEngineRPM + std::max(0.0f, std::fabs(accel)) * (maxEngineRPM - minEngineRPM) * 0.6f;
    else
        targetRPM = std::fabs(fwdSpeed_) / kMsToKmh / (kTwoPi * radius) * 60.0f * ratio;
    targetRPM = std::clamp(targetRPM, minEngineRPM, maxEngineRPM);
    // Closes a share of the gap each step, 20% at 0.02 s. The cap of 1 keeps a long step from
    // overshooting the target.
    engineRPM += (targetRPM - engineRPM) * std::min(1.0f, 10.0f * dt);

    // Drive, brakes.
    int driven = 0;
    for (int i = 0; i < 4; ++i)
        if (wheels[static_cast<size_t>(i)] && Driven(i)) ++driven;
    bool braking = brake;
    float torque = 0;
    if (accel > 0 && fwdSpeed_ < -2)
        braking = true;  // rolling back: throttle brakes first
    else if (accel < 0 && fwdSpeed_ > 2)
        braking = true;  // rolling forward: reverse brakes first
    else if (accel != 0 && !NeutralGear && shiftTimer_ <= 0 && !braking) {
        const float limit = accel > 0 ? topSpeed + (shifting ? shiftTopSpeed : 0) : maxReverseSpeed;
        // Past the speed limit the torque is cut but no brake is applied. Since engineRPM only
        // eases towards its clamped maximum, the margin of 1 rpm lets the engine limit take effect
        // just short of it.
        if (std::fabs(fwdSpeed_) < limit && engineRPM < maxEngineRPM - 1) {
            // At 3350 rpm in first, 296 x 12.24 gives about 3623 N m, shared as about 1812 for
            // each of two driven wheels. Reverse makes it negative.
            torque = TorqueAt(engineRPM) * ratio * accel * (shifting ? shiftPower : 1.0f);
            if (driven > 0) torque /= static_cast<float>(driven);
        }
    }
    motorTorque = torque;
    const bool coasting = accel == 0 && !braking;
    // At a standstill with nothing pressed the car is held, as by its parking brake.
    const bool hold = coasting && std::fabs(fwdSpeed_) < 2;

    // Steering: the lock narrows with speed; the wheels follow the input at steerSpeed.
    const float t = highSpeed > 0 ? std::clamp(speed / highSpeed, 0.0f, 1.0f) : 1.0f;
    // At 60 km/h with highSpeed 120 the lock is halfway between 35 and 8, so 21.5 degrees. A
    // highSpeed of 0 gives the narrow lock at any speed.
    const float lock = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * t;
    const float wanted = steer * lock;
    // Based on maxSteerAngle and not on the narrowed lock, so the wheels turn at the same rate at
    // any speed: 2.8 degrees per 0.02 s step.
    const float step = steerSpeed * maxSteerAngle * dt;
    steerAngle += std::clamp(wanted - steerAngle, -step, step);

    for (int i = 0; i < 4; ++i) {
        WheelCollider* w = wheels[static_cast<size_t>(i)];
        if (!w) continue;
        const bool d = Driven(i);
        w->motorTorque = d ? torque : 0;
        // Brakes and the standstill hold act on all four wheels, engine braking on the driven ones
        // only. Zero is written otherwise, to release what an earlier step applied.
        float b = 0;
        if (braking || hold)
            b = brakeTorque;
        else if (coasting && d)
            b = engineBrakeTorque;
        w->brakeTorque = b;
        if (i < 2) w->steerAngle = steerAngle;
    }
}

void VehicleController::Update() {
    const auto wheels = Wheels();
    // The model list may be shorter than four or have gaps; those wheels are simulated without a
    // model.
    for (size_t i = 0; i < wheelModels.size() && i < wheels.size(); ++i) {
        if (!wheelModels[i] || !wheels[i]) continue;
        Vector3 p;
        Quaternion q;
        wheels[i]->GetWorldPose(p, q);
        wheelModels[i]->SetPositionAndRotation(p, q);
    }
    // Pitch runs from 0.6 at minEngineRPM to 2.0 at maxEngineRPM, with 1.3 at 3900 rpm. The lower
    // bound of 1 on the divisor covers equal RPM limits.
    if (engineSound)
        engineSound->pitch =
            0.6f + 1.4f * (engineRPM - minEngineRPM) / std::max(1.0f, maxEngineRPM - minEngineRPM);
}
