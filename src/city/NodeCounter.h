#pragma once
// A checkpoint of a race track (on its trigger volume): its number along the track and the road node
// it stands on. The track's NodeAssigneHandler links the node on start; the race reads both.
#include "platform/core/Engine.h"

class RoadNode;
template <class C>
class MethodTable;

class NodeCounter : public Behaviour {
    GP_OBJECT(NodeCounter, Behaviour)
public:
    int CheckPointNum = 0;  // scene data: 1 for the first checkpoint of the track, and so on
    Ref<RoadNode> node;

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<NodeCounter>& m);
};
