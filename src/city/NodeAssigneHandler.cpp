/*
 * Hands out road nodes once, in Start, pairing the two lists by index alone, so reordering one
 * without the other links the wrong pairs.
 */
#include "city/NodeAssigneHandler.h"

#include "city/NodeCounter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/packages/RoadNode.h"

GP_REGISTER(NodeAssigneHandler)

void NodeAssigneHandler::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("nodes", nodes);
    f("nodeCounters", nodeCounters);
}

void NodeAssigneHandler::VisitMethods(MethodTable<NodeAssigneHandler>& m) { (void)m; }

void NodeAssigneHandler::Start() {
    for (size_t i = 0; i < nodes.size(); ++i) {
        // The size test must come first, or the index would run past nodeCounters. With 3 nodes
        // and 2 counters, node 2 is reported.
        if (i >= nodeCounters.size() || !nodeCounters[i]) {
            Debug::LogError("NodeAssigneHandler on ", gameObject().name, ": node ", i,
                            " has no checkpoint in nodeCounters; it is left out");
            continue;
        }
        nodeCounters[i]->node = nodes[i];
    }
}
