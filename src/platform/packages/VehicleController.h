#pragma once
// The car's drive train on four WheelColliders: an engine with a torque curve, a gearbox
// (automatic or manual, gear 0 is reverse, a neutral flag), brakes, speed-dependent steering and a
// power shift (a boost drawn from an amount 0..100).
//
// Inputs are `accel` (-1 back .. 1 forward), `steer` (-1 left .. 1 right), `brake` and `boost`.
// While `activeControl` is set the hero drives: the inputs are copied from the vehicle input
// manager's static inputs each physics step and the power shift is mirrored into
// GlobalConstant::isPowerShifting. Otherwise whoever owns the car (its TrafficDriver) writes them.
// While isGameOver or isGameSuccess is set, steering and speed inputs are held at 0 every physics
// step; the car then coasts to a stop on its engine braking.
//
// `speed` is km/h (magnitude), `engineRPM` follows the driven wheels through the gear.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Math.h"

class WheelCollider;
class Rigidbody;
class AudioSource;

enum class DriveWheels { Front, Rear, All };
GP_ENUM(DriveWheels, Front, Rear, All)

class VehicleController : public Behaviour {
    GP_OBJECT(VehicleController, Behaviour)
public:
    // Wheels; the front pair steers.
    Ref<WheelCollider> wheelFL, wheelFR, wheelRL, wheelRR;
    // Optional wheel models placed at the wheels' simulated poses each frame (same order).
    std::vector<Ref<Transform>> wheelModels;
    DriveWheels driveWheels = DriveWheels::Rear;

    // Engine: torque (N m at the crank) = maxEngineTorque x torqueCurve(rpm); the curve is points
    // (rpm, factor 0..1), linear between them.
    float maxEngineTorque = 320;
    std::vector<Vector2> torqueCurve{{800, 0.55f}, {2500, 0.85f}, {4200, 1.0f}, {6000, 0.85f}, {7000, 0.6f}};
    float minEngineRPM = 800;
    float maxEngineRPM = 7000;
    float engineBrakeTorque = 120;  // per driven wheel, N m, with no throttle

    // Gearbox. gears[0] is reverse; gears[1..] are the forward gears.
    std::vector<float> gears{3.2f, 3.4f, 2.2f, 1.55f, 1.15f, 0.9f};
    float finalDrive = 3.6f;
    bool automaticGear = true;
    float shiftUpRPM = 5600;
    float shiftDownRPM = 2400;
    float shiftTime = 0.25f;  // torque is cut while a shift lasts

    float brakeTorque = 2500;  // per wheel, N m
    float topSpeed = 180;      // km/h
    float maxReverseSpeed = 30;

    // Steering: the wheel angle for full steer falls from maxSteerAngle at rest to
    // highSpeedSteerAngle at highSpeed (km/h) and beyond.
    float maxSteerAngle = 35;
    float highSpeedSteerAngle = 8;
    float highSpeed = 120;
    float steerSpeed = 4;  // how fast the wheels follow the input, full locks per second

    // Power shift: while boosting, torque x shiftPower and the top speed + shiftTopSpeed; the
    // amount drains at shiftDrain per second and refills at shiftRefill.
    float shiftPower = 1.6f;
    float shiftTopSpeed = 40;
    float shiftDrain = 25;
    float shiftRefill = 8;

    Ref<AudioSource> engineSound;  // looped; its pitch follows the RPM
    Ref<AudioSource> openDoorSound;
    Ref<AudioSource> closeDoorSound;

    // Inputs.
    float accel = 0;
    float steer = 0;
    bool brake = false;
    bool boost = false;
    bool activeControl = false;

    // Run time.
    int currentGear = 1;
    bool NeutralGear = true;
    float speed = 0;                                  // km/h
    float forwardSpeed() const { return fwdSpeed_; }  // km/h, signed along the car
    float engineRPM = 800;
    float powerShift = 100;
    bool shifting = false;  // the power shift is on
    float steerAngle = 0;   // degrees at the front wheels
    float motorTorque = 0;  // per driven wheel, last step

    // Manual gearbox: R (0) <-> N <-> 1 <-> 2 ...
    void ShiftUp();
    void ShiftDown();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<VehicleController>& m);
    void Awake() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;

    float TorqueAt(float rpm) const;

private:
    void ReadPlayerInput();
    void AutomaticGearbox(float dt);
    std::vector<WheelCollider*> Wheels() const;
    bool Driven(int index) const;

    Ref<Rigidbody> body_;
    float fwdSpeed_ = 0;
    float shiftTimer_ = 0;
    bool wasControlled_ = false;
};
