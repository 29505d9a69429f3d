#pragma once
// The far-away cleanup of traffic objects, on a spawned car's (or person's) root.
//
// Each frame, unless isAuto is set or the traffic manager has no hero: once this object is farther
// than clearDistance from the hero, myRoot is destroyed (never for a static man, isStaticMan). A taxi
// carrying a passenger has its clearDistance raised by the passenger, so it stays however far it goes.
//
// When this behaviour goes (with myRoot, or any other way), it takes one off the traffic manager's
// live count of its kind (human, vehicle, PoliceChase) and hides mapIcon if set. The manager counts
// what still exists at its next spawn, so a count taken off here twice is set right there.
#include "platform/core/Engine.h"

class MapIcon;
class MeshRenderer;

class DestroySceneObject : public Behaviour {
    GP_OBJECT(DestroySceneObject, Behaviour)
public:
    float clearDistance = 150;
    Ref<GameObject> myRoot;  // what goes; without one, this object
    Ref<MeshRenderer> myBody;
    bool isStaticMan = false;
    bool human = false;
    bool vehicle = false;
    bool PoliceChase = false;
    bool isAuto = false;
    Ref<MapIcon> mapIcon;

    void VisitFields(FieldVisitor& f) override;
    void Update() override;
    void OnDestroy() override;

private:
    bool reported_ = false;
};
