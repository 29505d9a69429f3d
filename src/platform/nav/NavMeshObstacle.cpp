/*
 * Keeps a non-carving obstacle in the crowd as an agent that never steers, and works out the
 * bounds to cut for a carving one. PreStep joins the crowd when it first can, then pins the agent
 * to the object's place at each call. world_ and index_ are set together on joining and cleared
 * together in Detach, which disabling, destruction, a change of world and a switch to carving go
 * through.
 */
#include "platform/nav/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavSystem.h"
#include "platform/nav/NavWorld.h"

GP_REGISTER(NavMeshObstacle)

void NavMeshObstacle::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("shape", shape);
    f("center", center);
    f("size", size);
    f("radius", radius);
    f("height", height);
    f("carving", carving);
    f("carvingMoveThreshold", carvingMoveThreshold);
}

void NavMeshObstacle::OnEnable() { NavSystem::Get().Add(this); }
void NavMeshObstacle::OnDisable() {
    Detach();
    NavSystem::Get().Remove(this);
}
void NavMeshObstacle::OnDestroy() {
    Detach();
    NavSystem::Get().Remove(this);
}

// A box counts as the circle through its footprint's corners: 3 x 4 at scale 1 gives sqrt(1.5² +
// 2²) = 2.5. fabs keeps mirrored scales positive.
float NavMeshObstacle::footprintRadius() const {
    Vector3 s = transform().lossyScale();
    if (shape == NavMeshObstacleShape::Capsule) return radius * std::max(std::fabs(s.x), std::fabs(s.z));
    float hx = 0.5f * size.x * std::fabs(s.x), hz = 0.5f * size.z * std::fabs(s.z);
    return std::sqrt(hx * hx + hz * hz);
}

// Every corner is transformed because rotation can put the world extremes at any of them: a 1 x 1
// footprint turned 45 degrees gets bounds about 1.41 wide.
NavCarveBox NavMeshObstacle::carveBox() const {
    Vector3 half = shape == NavMeshObstacleShape::Box ? size * 0.5f : Vector3(radius, height * 0.5f, radius);
    NavCarveBox b{Vector3::positiveInfinity(), -Vector3::positiveInfinity()};
    for (int i = 0; i < 8; ++i) {
        Vector3 corner{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
        Vector3 w = transform().TransformPoint(center + corner);
        b.min = Vector3::Min(b.min, w);
        b.max = Vector3::Max(b.max, w);
    }
    return b;
}

// May be called repeatedly: once index_ is -1 there is no agent left to remove.
void NavMeshObstacle::Detach() {
    if (world_ && index_ >= 0) world_->RemoveAgent(index_);
    world_ = nullptr;
    index_ = -1;
}

void NavMeshObstacle::PreStep(NavWorld* world) {
    if (world != world_ || carving) Detach();  // carving obstacles are in the mesh, not the crowd
    if (!world || !world->ok() || carving) return;
    Vector3 c = transform().TransformPoint(center);
    Vector3 at;
    if (index_ < 0) {
        // When this fails index_ stays -1, so the next call tries again.
        if (!world->Nearest(c, {footprintRadius() + 1, 4, footprintRadius() + 1}, NavMesh::AllAreas, at))
            return;
        dtCrowdAgentParams p{};
        p.radius = std::min(footprintRadius(), 4.0f);
        p.height = height;
        p.maxAcceleration = 0;
        p.maxSpeed = 0;
        p.collisionQueryRange = 0.1f;
        p.pathOptimizationRange = 0.1f;
        p.updateFlags = 0;  // it never steers
        float fp[3] = {at.x, at.y, at.z};
        index_ = world->AddAgent(fp, p, false);
        if (index_ < 0) return;
        world_ = world;
    }
    // Held at the object's place every step (agents pushing into it do not move it).
    dtCrowdAgent* ag = world_->crowd->getEditableAgent(index_);
    ag->npos[0] = c.x;
    ag->npos[2] = c.z;
    ag->vel[0] = ag->vel[1] = ag->vel[2] = 0;
    // Compared with the capped value: an obstacle of radius 6 is stored as 4 and would otherwise
    // be updated at every step.
    if (ag->params.radius != std::min(footprintRadius(), 4.0f)) {
        dtCrowdAgentParams p = ag->params;
        p.radius = std::min(footprintRadius(), 4.0f);
        world_->crowd->updateAgentParameters(index_, &p);
    }
}
