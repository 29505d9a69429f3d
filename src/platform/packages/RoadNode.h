#pragma once
// A point of the road network, authored in scene data (the city generator lays them along its
// streets). Nodes are chained by nextNode / previousNode; traffic on the Right lane drives toward
// nextNode, traffic on the Left lane toward previousNode, each lane `laneWidth` off the road's
// centre line to its own right; the Center lane runs on the centre line toward nextNode. The
// marker `mode` "OnWay" makes the road one-way: a car starting on it only drives forward and never
// turns around at the end. `nextNodes` / `previousNodes` are further ways on at a junction, picked
// at random together with the chained one.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"

// Lane of a road (values fixed: scene data names them).
enum class WayMove { Center = 1, Right = 2, Left = 3 };
GP_ENUM(WayMove, Center, Right, Left)

class RoadNode : public Behaviour {
    GP_OBJECT(RoadNode, Behaviour)
public:
    Ref<RoadNode> nextNode;
    Ref<RoadNode> previousNode;
    std::vector<Ref<RoadNode>> nextNodes;
    std::vector<Ref<RoadNode>> previousNodes;
    float laneWidth = 3;
    std::string mode;  // "OnWay": one-way road

    bool isOneWay() const { return mode == "OnWay"; }
    // Where a car on `lane` aims at this node (world position on the ground).
    Vector3 LanePoint(WayMove lane) const;
    // The node after this one for a car on `lane` (random among the ways on); null at a dead end.
    RoadNode* Following(WayMove lane) const;

    // The enabled nodes of the loaded scenes.
    static const std::vector<RoadNode*>& all();
    static RoadNode* Nearest(const Vector3& p);

    void VisitFields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
};
