#pragma once
// The camera behind the vehicle the hero drives. Sits on the camera's object. View 0 follows the
// target from behind: `distance` back, `height` up, looking down by `Angle` degrees, turning with
// the target's heading (damped). Views 1.. are the transforms of `cameraSwitchView` (points on the
// car), taken as they are. ChangeView steps through them. While isGameOver is set it stops
// following and stays where it is. A Camera on the same object is switched on and off with this
// behaviour, so enabling the follow camera is what puts its view on screen.
#include <vector>

#include "platform/core/Engine.h"

class VehicleCamera : public Behaviour {
    GP_OBJECT(VehicleCamera, Behaviour)
public:
    static inline Ref<VehicleCamera> Instance;

    Ref<Transform> target;
    float distance = 5;
    float height = 1;
    float Angle = 20;
    std::vector<Ref<Transform>> cameraSwitchView;
    float rotationDamping = 3;
    float heightDamping = 2;
    int currentView = 0;

    void ChangeView();
    // Puts the camera at its place behind the target at once (no damping).
    void Snap();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<VehicleCamera>& m);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Place(float dt);
    float yaw_ = 0;
    float height_ = 0;
    bool placed_ = false;
};
