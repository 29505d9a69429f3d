#pragma once
// The player's driving inputs. The pedal and steering inputs are static: the driving controller of
// the car the hero drives reads them every physics step, and the HUD zeroes them at the end of a
// run. With control mode 1 (simple: keyboard and game controller) this behaviour writes them from
// the keys (W/S/A/D or the arrows, Space brake, Shift boost, C camera view) and from the named axes
// "Horizontal"/"Vertical" and buttons "Jump" (brake) and "Run" (boost) of the game controller. With
// control mode 2 (touch) the on-screen driving buttons write them through the Set... operations.
#include "platform/core/Engine.h"

class VehicleInputManager : public Behaviour {
    GP_OBJECT(VehicleInputManager, Behaviour)
public:
    static inline Ref<VehicleInputManager> Instance;

    // The game-wide input scheme: 1 simple (keyboard), 2 touch.
    static inline int controlMode = 1;
    // Pedals 0..1 and steering -1 (left) .. 1 (right).
    static inline float accelFwd = 0;
    static inline float accelBack = 0;
    static inline float steering = 0;
    static inline bool brakeInput = false;
    static inline bool boostInput = false;

    Ref<GameObject> getInButton;         // shown while the hero stands at a vehicle's handle
    bool drivingRequest = false;         // touch: the get-in/get-out button toggles it
    bool shoot = false;                  // touch: the in-vehicle fire button is held
    bool vehicleControlsChosen = false;  // the driving buttons replace the on-foot controls

    // Touch bindings.
    void SetAccelFwd(float v) { accelFwd = v; }
    void SetAccelBack(float v) { accelBack = v; }
    void SetSteering(float v) { steering = v; }
    void SetBrake(bool on) { brakeInput = on; }
    void SetBoost(bool on) { boostInput = on; }
    void SetShoot(bool on) { shoot = on; }
    void DrivingRequest() { drivingRequest = !drivingRequest; }
    void ChangeCameraView();
    static void ZeroInputs();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<VehicleInputManager>& m);
    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

private:
    void ReadKeyboard();
};
