#pragma once
// A garage shutter: while a vehicle (a collider tagged "vehicle_collider") stays in the trigger the
// shutter eases toward `EndPosition` (open); once anything leaves, it eases back toward
// `startPosition` (closed) each frame.
//
// Whether to move is decided by this behaviour's own position (the trigger's), not the shutter's: the
// shutter keeps easing as long as the trigger does not stand on the end (opening) or start (closing)
// point, which in a garage it never does; the easing itself is what stops it.
#include "platform/core/Component.h"

class ShutterController : public Behaviour {
    GP_OBJECT(ShutterController, Behaviour)
public:
    Ref<Transform> shutter;
    Ref<Transform> startPosition;
    Ref<Transform> EndPosition;
    float speed = 1;
    bool isClose = false;

    void Start() override;
    void Update() override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void VisitFields(FieldVisitor& f) override;
};
