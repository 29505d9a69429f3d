/*
 * Plain data holder that exposes a checkpoint number and a road node by name and runs no logic
 * itself.
 */
#include "city/NodeCounter.h"

#include "platform/core/Reflect.h"
#include "platform/packages/RoadNode.h"

GP_REGISTER(NodeCounter)

void NodeCounter::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("CheckPointNum", CheckPointNum);
    f("node", node);
}

void NodeCounter::VisitMethods(MethodTable<NodeCounter>& m) { (void)m; }
