/*
 * Keeps one shared list of the enabled nodes and answers what a driver asks of the road: the
 * closest node, the point to aim at on a lane, and the node to head for next. Enabling adds a node
 * and disabling removes it, so Nearest and all() see just the enabled ones, while LanePoint and
 * Following work from a node's own links.
 */
#include "platform/packages/RoadNode.h"

#include <algorithm>

#include "platform/core/Random.h"
#include "platform/core/Reflect.h"

GP_REGISTER(RoadNode)

namespace {
std::vector<RoadNode*>& Registry() {
    static std::vector<RoadNode*> nodes;
    return nodes;
}
}  // namespace

void RoadNode::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("nextNode", nextNode);
    f("previousNode", previousNode);
    f("nextNodes", nextNodes);
    f("previousNodes", previousNodes);
    f("laneWidth", laneWidth);
    f("mode", mode);
}

void RoadNode::OnEnable() { Registry().push_back(this); }
void RoadNode::OnDisable() { std::erase(Registry(), this); }

// The live list, not a copy: enabling or disabling a node while looping over it can invalidate the
// iterators.
const std::vector<RoadNode*>& RoadNode::all() { return Registry(); }

RoadNode* RoadNode::Nearest(const Vector3& p) {
    RoadNode* best = nullptr;
    float bestD = 0;
    for (RoadNode* n : Registry()) {
        const float d = (n->transform().position() - p).sqrMagnitude();
        if (!best || d < bestD) {
            best = n;
            bestD = d;
        }
    }
    return best;
}

Vector3 RoadNode::LanePoint(WayMove lane) const {
    const Vector3 at = transform().position();
    if (lane == WayMove::Center) return at;
    // The road's direction here: the mean of the ways in and out along the chain.
    Vector3 in, out;
    if (previousNode) in = at - previousNode->transform().position();
    if (nextNode) out = nextNode->transform().position() - at;
    in.y = out.y = 0;
    if (in.sqrMagnitude() > 1e-6f) in = in.normalized();
    if (out.sqrMagnitude() > 1e-6f) out = out.normalized();
    Vector3 dir = in + out;
    // The two ways cancel out at a hairpin and are both zero on an unlinked node, so one usable
    // direction is chosen instead.
    if (dir.sqrMagnitude() < 1e-6f)
        dir = out.sqrMagnitude() > 0 ? out : (in.sqrMagnitude() > 0 ? in : Vector3::forward());
    dir = dir.normalized();
    const Vector3 right(dir.z, 0, -dir.x);
    // Keep the lane its width off both ways at a bend.
    const Vector3 ref = out.sqrMagnitude() > 0 ? out : in;
    // c is the cosine of half the bend, so dividing by it widens the offset: at 90 degrees a width
    // of 3 becomes 3 / 0.707 = 4.24. The 0.5 floor caps it at twice laneWidth on sharper bends.
    const float c = std::max(0.5f, Vector3::Dot(right, Vector3(ref.z, 0, -ref.x)));
    const float side = lane == WayMove::Left ? -1.0f : 1.0f;
    return at + right * (side * laneWidth / c);
}

RoadNode* RoadNode::Following(WayMove lane) const {
    const bool back = lane == WayMove::Left;
    const Ref<RoadNode>& chained = back ? previousNode : nextNode;
    const auto& more = back ? previousNodes : nextNodes;
    std::vector<RoadNode*> ways;
    if (chained) ways.push_back(chained.get());
    // The chained node may be listed here too; skipping it keeps its odds equal to the others'.
    for (const auto& n : more)
        if (n && n.get() != chained.get()) ways.push_back(n.get());
    if (ways.empty()) return nullptr;
    if (ways.size() == 1) return ways.front();
    return ways[static_cast<size_t>(Random::Range(0, static_cast<int>(ways.size())))];
}
