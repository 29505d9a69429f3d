/*
 * Moves an object as one agent of its scene's DetourCrowd. Attach snaps the object onto the mesh
 * and takes a crowd slot; index_ stays at -1 while the agent has none. Each step, PreStep sends
 * changed fields, takes in moves made by others and applies stops, then PostStep reads the crowd's
 * result, notes arrival and writes position and heading to the transform. lastWritten_ links the
 * two: a transform that differs from it was moved by something else. applied_, brakeSpeed_ and
 * stoppedApplied_ remember what the crowd was last told, so it is told again only on a change.
 */
#include "platform/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavSystem.h"
#include "platform/nav/NavWorld.h"

GP_REGISTER(NavMeshAgent)

namespace {
// How far the mesh may be from a wanted point, on each side of it: 2 m sideways, 4 m up or down.
// Attaching, destinations, Warp and Move all use it.
const Vector3 kPlaceExtents{2.0f, 4.0f, 2.0f};
// A move of the object this short (a step of physics, a push) is followed along the mesh, keeping
// the path and the speed, when it ends within kFollowSlack of the object.
constexpr float kFollowReach = 1.0f;
constexpr float kFollowSlack = 0.05f;

// Compares exactly, so that even a very slow movement is written instead of being lost under a
// tolerance.
bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Adds up the way from the agent through the next corners the crowd knows. The crowd keeps only a
// few, so the sum is the full remaining distance only when reachesEnd is set. Without corners the
// result is 0 with reachesEnd false, which does not mean arrived.
float CornerDistance(const dtCrowdAgent* ag, bool& reachesEnd) {
    float d = 0;
    Vector3 p = FromDt(ag->npos);
    for (int i = 0; i < ag->ncorners; ++i) {
        Vector3 c = FromDt(&ag->cornerVerts[i * 3]);
        d += Vector3::Distance(p, c);
        p = c;
    }
    reachesEnd = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
    return d;
}
}  // namespace

void NavMeshAgent::VisitMethods(MethodTable<NavMeshAgent>& m) { m("ResetPath", &NavMeshAgent::ResetPath); }

void NavMeshAgent::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("speed", speed);
    f("angularSpeed", angularSpeed);
    f("acceleration", acceleration);
    f("stoppingDistance", stoppingDistance);
    f("autoBraking", autoBraking);
    f("radius", radius);
    f("height", height);
    f("baseOffset", baseOffset);
    f("avoidancePriority", avoidancePriority);
    f("obstacleAvoidanceType", obstacleAvoidanceType);
    f("areaMask", areaMask);
    f("updatePosition", updatePosition);
    f("updateRotation", updateRotation);
    f("isStopped", isStopped);
}

void NavMeshAgent::OnEnable() {
    NavSystem::Get().Add(this);
    // This may fail when there is no world or no mesh near; PreStep tries again.
    Attach(NavSystem::Get().WorldFor(gameObject()));
}
void NavMeshAgent::OnDisable() {
    Detach();
    NavSystem::Get().Remove(this);
}
void NavMeshAgent::OnDestroy() {
    // If OnDisable ran before, index_ is already -1 and this does nothing.
    Detach();
    NavSystem::Get().Remove(this);
}

// Succeeds at once if the agent is already in this world. Otherwise it leaves the old crowd first,
// so after a failure it is in none.
bool NavMeshAgent::Attach(NavWorld* world) {
    if (index_ >= 0 && world_ == world) return true;
    Detach();
    if (!world || !world->ok()) return false;
    Vector3 at;
    // The crowd works with the point on the ground, and the object sits baseOffset above it. Every
    // exchange between the two adds or takes off this offset.
    Vector3 pos = transform().position() - Vector3(0, baseOffset, 0);
    if (!world->Nearest(pos, kPlaceExtents, areaMask, at)) {
        // PreStep retries on each step, so the error is logged once and armed again only after a
        // successful attach.
        if (!reportedOff_) {
            reportedOff_ = true;
            Debug::LogError("NavMeshAgent on '", gameObject().name, "': not close enough to the navmesh at ",
                            pos.x, ", ", pos.y, ", ", pos.z);
        }
        return false;
    }
    dtCrowdAgentParams p{};
    p.radius = radius;
    p.height = height;
    p.maxAcceleration = acceleration;
    p.maxSpeed = speed;
    // Neighbours are looked for within eight radii but at least 3 m: radius 0.5 gives 4, radius
    // 0.25 gives 3 instead of 2.
    p.collisionQueryRange = std::max(radius * 8.0f, 3.0f);
    p.pathOptimizationRange = radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags =
        DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    if (obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance)
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    // The enum counts from 1 for low quality, the crowd's presets from 0, so high (4) becomes 3.
    // NoObstacleAvoidance would be -1 and is clamped to 0, which has no effect while the flag
    // above is off.
    p.obstacleAvoidanceType =
        static_cast<unsigned char>(std::clamp(static_cast<int>(obstacleAvoidanceType) - 1, 0, 3));
    p.queryFilterType = static_cast<unsigned char>(world->FilterFor(areaMask));
    p.userData = this;
    float fp[3] = {at.x, at.y, at.z};
    index_ = world->AddAgent(fp, p, true);
    if (index_ < 0) {
        Debug::LogError("NavMeshAgent on '", gameObject().name, "': the crowd is full (",
                        NavWorld::kMaxAgents, ")");
        return false;
    }
    world_ = world;
    reportedOff_ = false;
    applied_ = {speed,   acceleration,      radius,
                height,  avoidancePriority, static_cast<int>(obstacleAvoidanceType),
                areaMask};
    // The object's own position, not the snapped one, or PreStep would take the snap for a move by
    // someone else.
    lastWritten_ = transform().position();
    stoppedApplied_ = false;
    // A destination set before the agent had a slot, or kept across a change of slot, is asked for
    // again because the new slot knows nothing of it.
    if (hasDestination_) RequestTarget();
    return true;
}

// Leaves hasDestination_ alone so that the next Attach can take up the trip again. A repeated call
// does nothing.
void NavMeshAgent::Detach() {
    if (world_ && index_ >= 0) world_->RemoveAgent(index_);
    world_ = nullptr;
    index_ = -1;
}

void NavMeshAgent::RequestTarget() {
    // Cleared first, so that each early return below means there is no path.
    hasPath_ = false;
    arrived_ = false;
    if (index_ < 0) return;
    Vector3 at;
    dtPolyRef ref = world_->Nearest(destination_, kPlaceExtents, areaMask, at);
    if (!ref) return;
    // Kept for remainingDistance, which measures straight to it when there are no corners to
    // follow.
    pathEnd_ = at;
    float fp[3] = {at.x, at.y, at.z};
    // True here means that the crowd took the request; the search itself may still be running,
    // which pathPending tells.
    if (world_->crowd->requestMoveTarget(index_, ref, fp)) hasPath_ = true;
    // The new target replaces the zero velocity of a halt, so a stopped agent has to be halted
    // again by the next PreStep.
    stoppedApplied_ = false;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    destination_ = target;
    hasDestination_ = true;
    if (index_ < 0) Attach(NavSystem::Get().WorldFor(gameObject()));
    // Off the mesh the destination is kept, and a later Attach starts toward it.
    if (index_ < 0) return false;
    RequestTarget();
    // A target that cannot be requested is forgotten, so nothing tries it again later.
    if (!hasPath_) hasDestination_ = false;
    return hasPath_;
}

void NavMeshAgent::ResetPath() {
    // Done before the slot is checked, so a destination still waiting for an Attach is dropped
    // too.
    hasDestination_ = hasPath_ = arrived_ = false;
    if (index_ >= 0) world_->crowd->resetMoveTarget(index_);
}

bool NavMeshAgent::Warp(const Vector3& position) {
    NavWorld* w = world_ ? world_ : NavSystem::Get().WorldFor(gameObject());
    Vector3 at;
    // Looked up before anything changes: on failure the agent keeps its place and its path.
    if (!w || !w->Nearest(position - Vector3(0, baseOffset, 0), kPlaceExtents, areaMask, at)) return false;
    Detach();
    // Has to come before Attach, which would otherwise set off for the old destination. The
    // transform is set first as well, since Attach reads it.
    hasDestination_ = hasPath_ = arrived_ = false;
    transform().SetPosition(at + Vector3(0, baseOffset, 0));
    return Attach(w);
}

void NavMeshAgent::Move(const Vector3& offset) {
    if (index_ < 0) return;
    Vector3 target = nextPosition() + offset;
    Vector3 at;
    if (!world_->Nearest(target, kPlaceExtents, areaMask, at)) return;
    dtCrowdAgent* ag = world_->crowd->getEditableAgent(index_);
    ag->npos[0] = at.x;
    ag->npos[1] = at.y;
    ag->npos[2] = at.z;
    if (updatePosition) {
        transform().SetPosition(at + Vector3(0, baseOffset, 0));
        // Marks the move as the agent's own, so PreStep does not handle it a second time.
        lastWritten_ = transform().position();
    }
}

bool NavMeshAgent::pathPending() const {
    if (index_ < 0 || !hasPath_) return false;
    const dtCrowdAgent* ag = world_->crowd->getAgent(index_);
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float NavMeshAgent::remainingDistance() const {
    if (index_ < 0 || !hasPath_ || pathPending()) return Mathf::Infinity;
    const dtCrowdAgent* ag = world_->crowd->getAgent(index_);
    Vector3 pos = FromDt(ag->npos);
    // An arrived agent, or one halted by a velocity request, follows no corners, so the straight
    // line to the end is used.
    if (arrived_ || ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
        return Vector3::Distance(pos, pathEnd_);
    }
    bool end = false;
    float d = CornerDistance(ag, end);
    if (end || ag->ncorners == 0) return ag->ncorners == 0 ? Vector3::Distance(pos, pathEnd_) : d;
    // The corners stop short of the end: walk the whole corridor.
    const int maxCorners = 256;
    // The crowd's own corners are too few here, so the path is straightened again over all
    // polygons of the corridor, up to 256 corners.
    float straight[maxCorners * 3];
    int n = 0;
    world_->query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                    ag->corridor.getPathCount(), straight, nullptr, nullptr, &n, maxCorners);
    d = 0;
    for (int i = 0; i < n; ++i) {
        Vector3 c = FromDt(&straight[i * 3]);
        d += Vector3::Distance(pos, c);
        pos = c;
    }
    return d;
}

Vector3 NavMeshAgent::desiredVelocity() const {
    if (index_ < 0) return {};
    // The velocity wanted after obstacle avoidance; velocity() below is the real one, which
    // approaches it within the acceleration limit.
    return FromDt(world_->crowd->getAgent(index_)->nvel);
}
Vector3 NavMeshAgent::velocity() const {
    if (index_ < 0) return {};
    return FromDt(world_->crowd->getAgent(index_)->vel);
}
void NavMeshAgent::SetVelocity(const Vector3& v) {
    if (index_ < 0) return;
    dtCrowdAgent* ag = world_->crowd->getEditableAgent(index_);
    // Only the current velocity is replaced. The crowd steers on from it toward its own wanted
    // velocity, so the effect fades.
    ag->vel[0] = v.x;
    ag->vel[1] = v.y;
    ag->vel[2] = v.z;
}
Vector3 NavMeshAgent::nextPosition() const {
    if (index_ < 0) return transform().position();
    // The point on the mesh, without baseOffset.
    return FromDt(world_->crowd->getAgent(index_)->npos);
}
Vector3 NavMeshAgent::steeringTarget() const {
    if (index_ < 0) return transform().position();
    const dtCrowdAgent* ag = world_->crowd->getAgent(index_);
    // cornerVerts starts with the next corner, so its first three floats are the point being
    // walked to.
    return ag->ncorners > 0 ? FromDt(ag->cornerVerts) : FromDt(ag->npos);
}

bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& path) const {
    return NavMesh::CalculatePath(nextPosition(), target, areaMask, path);
}

void NavMeshAgent::PushParams() {
    // Auto-braking: near the end the speed is capped so the agent can stop at the stopping distance
    // with its acceleration (the crowd alone would only slow down within two radii of the end).
    float brake = -1;
    if (autoBraking && hasPath_ && !arrived_) {
        const dtCrowdAgent* ag = world_->crowd->getAgent(index_);
        bool end = false;
        float d = CornerDistance(ag, end);
        // If the corners stop short of the end, d is too small and would brake the agent in the
        // middle of its way.
        if (end) {
            float room = std::max(d - stoppingDistance, 0.0f);
            // From v² = 2·a·s: with acceleration 8 and 0.25 m of room the cap is 2 m/s. With 1 m
            // it is 4, above a speed of 3.5, so there is no braking yet. The floor of 0.2 below
            // keeps the agent creeping on instead of stalling just before the end.
            float cap = std::sqrt(2.0f * std::max(acceleration, 0.1f) * room);
            if (cap < speed) brake = std::max(cap, 0.2f);
        }
    }
    // Starting and ending the braking always passes. In between, the cap has to change by more
    // than 2% of the speed (0.07 at 3.5), which saves a parameter update on every step.
    if (brake != brakeSpeed_ &&
        (brake < 0 || brakeSpeed_ < 0 || std::fabs(brake - brakeSpeed_) > 0.02f * speed)) {
        brakeSpeed_ = brake;
        applied_.speed = -1;  // forces the update below
    }
    if (applied_.speed == speed && applied_.acceleration == acceleration && applied_.radius == radius &&
        applied_.height == height && applied_.priority == avoidancePriority &&
        applied_.avoidance == static_cast<int>(obstacleAvoidanceType) && applied_.mask == areaMask)
        return;
    // Starts from the crowd's current values so that those not set here, such as userData and
    // separationWeight, survive.
    dtCrowdAgentParams p = world_->crowd->getAgent(index_)->params;
    p.maxSpeed = brakeSpeed_ >= 0 ? std::min(speed, brakeSpeed_) : speed;
    p.maxAcceleration = acceleration;
    p.radius = radius;
    p.height = height;
    p.collisionQueryRange = std::max(radius * 8.0f, 3.0f);
    p.pathOptimizationRange = radius * 30.0f;
    p.obstacleAvoidanceType =
        static_cast<unsigned char>(std::clamp(static_cast<int>(obstacleAvoidanceType) - 1, 0, 3));
    // The copied flags still hold the previous choice, so the bit has to be cleared as well as
    // set.
    if (obstacleAvoidanceType == ObstacleAvoidanceType::NoObstacleAvoidance)
        p.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    else
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.queryFilterType = static_cast<unsigned char>(world_->FilterFor(areaMask));
    world_->crowd->updateAgentParameters(index_, &p);
    // Stores the plain speed, not the capped one, so the comparison above matches until a field
    // changes or the cap forces an update.
    applied_ = {speed,   acceleration,      radius,
                height,  avoidancePriority, static_cast<int>(obstacleAvoidanceType),
                areaMask};
}

bool NavMeshAgent::Follow(const Vector3& objectPosition) {
    dtCrowdAgent* ag = world_->crowd->getEditableAgent(index_);
    // In other states the agent is off the mesh or on an off-mesh link, and its corridor cannot be
    // moved along the surface.
    if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
    const Vector3 want = objectPosition - Vector3(0, baseOffset, 0);
    const float dx = want.x - ag->npos[0], dz = want.z - ag->npos[2];
    if (dx * dx + dz * dz > kFollowReach * kFollowReach || std::fabs(want.y - ag->npos[1]) > kPlaceExtents.y)
        return false;
    // Along the surface from where the agent is; a wall or an edge on the way stops it short, and then
    // it is placed anew (which starts its corridor afresh).
    if (!ag->corridor.movePosition(DtVec(want), world_->query,
                                   world_->crowd->getFilter(ag->params.queryFilterType)))
        return false;
    const float* got = ag->corridor.getPos();
    // The corridor and npos must name the same point, or the crowd would steer from a place the
    // corridor has left.
    std::copy(got, got + 3, ag->npos);
    // Height is left out, since the object may hang a little above or below the surface.
    const float gx = want.x - got[0], gz = want.z - got[2];
    if (gx * gx + gz * gz <= kFollowSlack * kFollowSlack) return true;
    // Stopped at the mesh's edge (a body pushed against a wall stands beyond it): where placing it
    // anew would put it too.
    Vector3 at;
    // A body 0.3 m past an edge has its nearest mesh point on that edge, where the corridor
    // stopped, so the path is kept. If the nearest point lies across a thin wall, the two differ
    // and the agent is placed anew.
    if (!world_->Nearest(want, kPlaceExtents, areaMask, at)) return false;
    const float nx = at.x - got[0], nz = at.z - got[2];
    return nx * nx + nz * nz <= kFollowSlack * kFollowSlack;
}

void NavMeshAgent::PreStep(NavWorld* world) {
    // Covers a changed world as well as an agent that found no place earlier. A null world makes
    // Attach take it out of its crowd.
    if (world != world_ || index_ < 0) {
        if (!Attach(world)) return;
    }
    PushParams();
    // The object was moved by something else: the agent goes there.
    Vector3 now = transform().position();
    // The limit is on the squared length, so moves up to 1 mm are ignored. Follow is tried last
    // because it changes the agent.
    if (updatePosition && (now - lastWritten_).sqrMagnitude() > 1e-6f && !Follow(now)) {
        Vector3 at;
        if (world_->Nearest(now - Vector3(0, baseOffset, 0), kPlaceExtents, areaMask, at)) {
            bool had = hasDestination_ && !arrived_;
            // Attach reads the transform, which already stands at the new place, and the new slot
            // gets a fresh corridor there.
            Detach();
            Attach(world);
            if (had) RequestTarget();
        }
        // Noted even when no mesh is near; PostStep then brings the object back to the agent.
        lastWritten_ = now;
    }
    // Arrived short of the end: held there. Arrived at the end: the crowd holds it on the target.
    bool halt = isStopped || (arrived_ && stoppingDistance > 0.05f);
    // Sent once per halt, as the crowd keeps a velocity request until another request replaces it.
    if (halt && !stoppedApplied_) {
        float zero[3] = {0, 0, 0};
        world_->crowd->requestMoveVelocity(index_, zero);
        stoppedApplied_ = true;
    } else if (!halt && stoppedApplied_) {
        // The halt replaced the target in the crowd, so going on needs a new request.
        stoppedApplied_ = false;
        if (hasDestination_) RequestTarget();
    }
}

void NavMeshAgent::PostStep(float dt) {
    if (index_ < 0) return;
    const dtCrowdAgent* ag = world_->crowd->getAgent(index_);
    // No route was found. The destination itself stays set.
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) hasPath_ = false;
    if (hasPath_ && !arrived_ && !isStopped && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        bool end = false;
        float d = CornerDistance(ag, end);
        // With a stopping distance of 0 the agent still counts as arrived within 5 cm, because it
        // seldom lands exactly on the end.
        if (end && d <= std::max(stoppingDistance, 0.05f)) {
            arrived_ = true;
            // Lifts the brake. PushParams would see no change in brakeSpeed_ afterwards, so the -1
            // in applied_ is what makes it send the full speed again.
            brakeSpeed_ = -1;
            applied_.speed = -1;
        }
    }
    Vector3 pos = FromDt(ag->npos) + Vector3(0, baseOffset, 0);
    Quaternion rot;
    bool turn = false;
    if (updateRotation) {
        Vector3 v = FromDt(ag->vel);
        v.y = 0;
        // Below 0.01 m/s the direction is mostly noise, and a zero vector has none, so the heading
        // is kept.
        if (v.sqrMagnitude() > 1e-4f) {
            Quaternion want = Quaternion::LookRotation(v.normalized());
            // At 120 degrees a second and a step of 0.02 s this turns by at most 2.4 degrees.
            rot = Quaternion::RotateTowards(transform().rotation(), want, angularSpeed * dt);
            turn = true;
        }
    }
    // What is already there is not written again: a standing agent leaves its transform untouched
    // (and unmarked for everything that follows transforms).
    Transform& t = transform();
    const bool move = updatePosition && !Same(t.position(), pos);
    turn = turn && !Same(t.rotation(), rot);
    if (move && turn) {
        t.SetPositionAndRotation(pos, rot);
    } else if (move) {
        t.SetPosition(pos);
    } else if (turn) {
        t.SetRotation(rot);
    }
    // Equals the transform now, whether or not it had to be written.
    if (updatePosition) lastWritten_ = pos;
}
