#pragma once
// The pedals and the wheel of touch control (control mode 2): each physics step the driving
// controls' held buttons write the vehicle input manager's inputs, before the vehicles read them.
// The buttons are named, so any touch zone (or a scenario) can hold them: "DriveGas", "DriveBrake"
// (reverse once stopped), "DriveLeft", "DriveRight", "DriveBoost". In the other modes it does
// nothing: the keyboard and the controller write the inputs themselves.
#include "platform/core/Engine.h"

class DrivingTouchPedals : public Behaviour {
    GP_OBJECT(DrivingTouchPedals, Behaviour)
public:
    static constexpr const char* kGas = "DriveGas";
    static constexpr const char* kBrake = "DriveBrake";
    static constexpr const char* kLeft = "DriveLeft";
    static constexpr const char* kRight = "DriveRight";
    static constexpr const char* kBoost = "DriveBoost";

    void FixedUpdate() override;
    void OnDisable() override;
};
