/*
 * Sets a placed traffic car on its road at start: it fills in the driver's lane, state and nodes,
 * then turns the car and shifts it sideways.
 */
#include "vehicles/AutoRunCar.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/packages/RoadNode.h"
#include "platform/packages/TrafficDriver.h"

GP_REGISTER(AutoRunCar)

void AutoRunCar::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("CurrentNode", CurrentNode);
    f("trafficDriver", trafficDriver);
}

void AutoRunCar::Start() {
    if (!trafficDriver) trafficDriver = GetComponent<TrafficDriver>();
    if (!trafficDriver || !CurrentNode) {
        Debug::LogError("AutoRunCar on '", gameObject().name, "': no ",
                        !trafficDriver ? "traffic driver" : "CurrentNode",
                        "; the car stays where it was placed");
        return;
    }
    TrafficDriver& ai = *trafficDriver;
    RoadNode& node = *CurrentNode;
    ai.lane = WayMove::Left;
    ai.aiState = "NextPoint";
    Transform& self = transform();
    if (RoadNode* back = node.previousNode.get()) {
        Vector3 toward = back->transform().position() - self.position();
        // Dropping the height keeps the car level when the previous node lies higher or lower.
        toward.y = 0;
        // Closer than 0.001 units there is no usable direction, so the placed rotation stays.
        if (toward.sqrMagnitude() > 1e-6f)
            self.SetRotation(Quaternion::LookRotation(toward.normalized(), Vector3::up()));
    }
    ai.currentNode = &node;
    ai.nextNode = node.Following(WayMove::Left);
    // Must follow the turn, because right() depends on the new heading.
    self.SetPosition(self.position() + self.right() * node.laneWidth);
}
