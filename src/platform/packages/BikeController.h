#pragma once
// A motorbike on two WheelColliders (front steers, rear drives). The body is kept upright by the
// physics (it only turns about the vertical, so it does not pitch on slopes either); the lean into turns is
// shown by tilting `leanBody` (the visible bike and rider) by up to maxLean degrees, growing with speed and
// steering. Same inputs and control path as the car's VehicleController: `activeControl` takes the vehicle
// input manager's static inputs, and while isGameOver or isGameSuccess is set steering and speed inputs are
// held at 0 every physics step.
#include "platform/core/Engine.h"

class WheelCollider;
class Rigidbody;
class AudioSource;

class BikeController : public Behaviour {
    GP_OBJECT(BikeController, Behaviour)
public:
    Ref<WheelCollider> frontWheel, rearWheel;
    Ref<Transform> leanBody;
    Ref<Transform> frontWheelModel, rearWheelModel;
    float maxTorque = 700;     // N m at the rear wheel
    float brakeTorque = 1500;  // per wheel
    float topSpeed = 140;      // km/h
    float maxReverseSpeed = 12;
    float maxSteerAngle = 30;
    float highSpeedSteerAngle = 6;
    float highSpeed = 100;
    float maxLean = 30;
    float leanSpeed = 4;
    Ref<AudioSource> engineSound;

    float accel = 0;
    float steer = 0;
    bool brake = false;
    bool activeControl = false;

    float speed = 0;  // km/h
    float engineRPM = 0;
    float lean = 0;  // degrees, positive leans right
    float steerAngle = 0;

    void VisitFields(FieldVisitor& f) override;
    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

private:
    Ref<Rigidbody> body_;
    Quaternion leanRest_;
    bool hasRest_ = false;
};
