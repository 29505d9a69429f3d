#pragma once
// A traffic car placed by hand in the scene, put onto its road on start: it takes the Left lane of
// `CurrentNode`'s road, faces the node's previous node and stands the node's lane width to its own
// right of where it was placed (so a car placed on the road's centre line stands on the left lane).
// The Left lane drives toward previousNode (RoadNode), so the driver's next node is the one it faces:
// it drives off along its lane instead of turning round to reach a node behind it.
#include "platform/core/Engine.h"

class RoadNode;
class TrafficDriver;

class AutoRunCar : public Behaviour {
    GP_OBJECT(AutoRunCar, Behaviour)
public:
    Ref<RoadNode> CurrentNode;
    Ref<TrafficDriver> trafficDriver;  // the car's own when unset

    void VisitFields(FieldVisitor& f) override;
    void Start() override;
};
