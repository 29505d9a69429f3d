#pragma once
// Links the checkpoints of a race track to their road nodes on start: the i-th NodeCounter gets the
// i-th node. A node without a checkpoint (the list of checkpoints too short, an empty entry) is
// reported and left out; the others are linked all the same.
#include <vector>

#include "platform/core/Engine.h"

class NodeCounter;
class RoadNode;
template <class C>
class MethodTable;

class NodeAssigneHandler : public Behaviour {
    GP_OBJECT(NodeAssigneHandler, Behaviour)
public:
    // Scene data, in the same order.
    std::vector<Ref<RoadNode>> nodes;
    std::vector<Ref<NodeCounter>> nodeCounters;

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<NodeAssigneHandler>& m);
    void Start() override;
};
