#pragma once
// A trigger volume along a route that streams in the route's next part. The hero on foot (tag
// "Player") or a vehicle the player drives (its traffic driver's status Player; the volume may be
// met by any collider of the vehicle) switches on `activePart` and `nextPoint`, switches off
// `deactivePart` and then the handler's own object: it fires once. Traffic driven by the AI, or
// standing empty, passes through without effect.
#include "platform/core/Component.h"

class Collider;

class SceneHandler : public Behaviour {
    GP_OBJECT(SceneHandler, Behaviour)
public:
    Ref<GameObject> activePart;
    Ref<GameObject> deactivePart;
    Ref<GameObject> nextPoint;

    void OnTriggerEnter(Collider& other) override;
    void VisitFields(FieldVisitor& f) override;

    // The hero, or a vehicle the player drives.
    static bool IsPlayer(const Collider& other);
};
