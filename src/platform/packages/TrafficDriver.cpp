/*
 * Turns a vehicle's status and its place on the road network into throttle, steering and brake
 * once per physics step. FixedUpdate picks the behaviour by status; DriveLane and Chase each work
 * out a steering value and a wanted speed, and SetInputs hands the result to the car or bike
 * controller. DriveLane moves along the nodes through Advance and brakes for what ObstacleAhead
 * finds. Both modes let Unstick take over the inputs first, and write their own only when it
 * returns false. Start or PlaceOn must have given nextNode, or the lane driver just brakes.
 */
#include "platform/packages/TrafficDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/packages/BikeController.h"
#include "platform/packages/RoadNode.h"
#include "platform/packages/TrafficManager.h"
#include "platform/packages/VehicleController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

// Before the driving controllers read their inputs; the game's own vehicle behaviour runs earlier.
GP_REGISTER_ORDER(TrafficDriver, -10)

void TrafficDriver::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("vehicleStatus", vehicleStatus);
    f("isBike", isBike);
    f("lane", lane);
    f("aiState", aiState);
    f("currentNode", currentNode);
    f("nextNode", nextNode);
    f("oneWay", oneWay);
    f("AIActive", AIActive);
    f("AIBrake", AIBrake);
    f("isAutoCar", isAutoCar);
    f("forwardSpeed", forwardSpeed);
    f("currentFwdSpeed", currentFwdSpeed);
    f("cornerSpeed", cornerSpeed);
    f("turnAroundSpeed", turnAroundSpeed);
    f("nodeReachDistance", nodeReachDistance);
    f("player", player);
    f("playerObj", playerObj);
    f("LastCamera", LastCamera);
    f("carControl", carControl);
    f("bikeControl", bikeControl);
    f("hornSound", hornSound);
    f("hornDelay", hornDelay);
    f("obstacleMask", obstacleMask);
    f("rayOffset", rayOffset);
    f("brakeDistance", brakeDistance);
    f("chaseStopDistance", chaseStopDistance);
    f("stuckTime", stuckTime);
    f("reverseTime", reverseTime);
}

void TrafficDriver::VisitMethods(MethodTable<TrafficDriver>& m) { (void)m; }

// A car controller takes precedence over a bike in these readouts. A bike has no gears to report,
// so it shows gear 1 and automatic; with neither controller the gear is 0.
int TrafficDriver::currentGear() const {
    return carControl ? carControl->currentGear : (bikeControl ? 1 : 0);
}
bool TrafficDriver::automaticGear() const { return carControl ? carControl->automaticGear : true; }
bool TrafficDriver::neutralGear() const { return carControl ? carControl->NeutralGear : false; }
float TrafficDriver::speed() const {
    return carControl ? carControl->speed : (bikeControl ? bikeControl->speed : 0);
}
float TrafficDriver::engineRPM() const {
    return carControl ? carControl->engineRPM : (bikeControl ? bikeControl->engineRPM : 0);
}
float TrafficDriver::powerShift() const { return carControl ? carControl->powerShift : 0; }

void TrafficDriver::Start() {
    // Controllers already assigned in scene data are kept; the lookup fills only empty ones.
    if (!carControl) carControl = GetComponent<VehicleController>();
    if (!bikeControl) bikeControl = GetComponent<BikeController>();
    if (bikeControl && !carControl) isBike = true;
    currentFwdSpeed = forwardSpeed;
    if (!isAutoCar && TrafficManager::Instance) player = TrafficManager::Instance->Hero();
    if (vehicleStatus == VehicleStatus::AI) {
        AIActive = true;
        if (currentNode && currentNode->isOneWay()) oneWay = true;
    } else if (vehicleStatus == VehicleStatus::ChasePlayer) {
        oneWay = AIActive = true;
    }
    if (player) playerObj = &player->gameObject();
    if (!currentNode && vehicleStatus == VehicleStatus::AI)
        currentNode = RoadNode::Nearest(transform().position());
    // A next node already chosen, for instance by PlaceOn, is kept, since a new draw at a junction
    // could pick another way.
    if (currentNode && !nextNode) nextNode = currentNode->Following(lane);
}

void TrafficDriver::OnDisable() {
    // A disabled driver leaves the car to coast and stop.
    SetInputs(0, 0, false, false);
}

// Clearing activeControl makes the controller follow the values written here; the Player status
// sets it again to hand control back. Each AI or parked step goes through here, so the switch
// needs no separate transition code.
void TrafficDriver::SetInputs(float accel, float steer, bool brake, bool boost) {
    if (VehicleController* c = carControl.get()) {
        c->activeControl = false;
        c->accel = accel;
        c->steer = steer;
        c->brake = brake;
        c->boost = boost;
    }
    if (BikeController* b = bikeControl.get()) {
        b->activeControl = false;
        b->accel = accel;
        b->steer = steer;
        b->brake = brake;
    }
}

void TrafficDriver::FixedUpdate() {
    const float dt = Time::fixedDeltaTime;
    switch (vehicleStatus) {
        case VehicleStatus::Player:
            aiState = "Player";
            AIBrake = false;
            // Only the flag is set: writing throttle or steering here would fight the player's
            // input.
            if (carControl) carControl->activeControl = true;
            if (bikeControl) bikeControl->activeControl = true;
            return;
        case VehicleStatus::EmptyOff:
        case VehicleStatus::EmptyOn:
            aiState = "Parked";
            SetInputs(0, 0, true, false);
            return;
        case VehicleStatus::ChasePlayer:
            if (AIActive)
                Chase();
            else
                SetInputs(0, 0, true, false);
            return;
        case VehicleStatus::AI:
            if (AIActive)
                DriveLane(dt);
            else
                SetInputs(0, 0, true, false);
            return;
    }
}

// Steering from -1 (left) to 1 (right), as the share of the steering lock needed to point at the
// target. With a lock of 30 degrees, a point 10 ahead and 2 to the right lies at 11.3 degrees and
// gives 0.38.
float TrafficDriver::SteerToward(const Vector3& point) const {
    const Vector3 local = transform().InverseTransformPoint(point);
    const float angle = std::atan2(local.x, std::max(local.z, 0.1f)) * Mathf::Rad2Deg;
    float lock = 30;
    if (carControl) {
        // The lock slides from maxSteerAngle at rest to highSpeedSteerAngle at highSpeed. A
        // highSpeed of 0 would divide by zero, so it counts as full speed.
        const float t = carControl->highSpeed > 0
                            ? std::clamp(carControl->speed / carControl->highSpeed, 0.0f, 1.0f)
                            : 1.0f;
        lock = carControl->maxSteerAngle + (carControl->highSpeedSteerAngle - carControl->maxSteerAngle) * t;
    } else if (bikeControl) {
        lock = bikeControl->maxSteerAngle;
    }
    // Behind the car: full lock toward it.
    if (local.z < 0) return local.x >= 0 ? 1.0f : -1.0f;
    return std::clamp(angle / std::max(1.0f, lock), -1.0f, 1.0f);
}

namespace {
// A driver stops for people only while obstacleMask includes this layer, as its default does.
constexpr int kPeopleLayer = 15;
}  // namespace

bool TrafficDriver::ObstacleAhead() {
    const Vector3 origin = transform().TransformPoint(rayOffset);
    const float v = speed() / 3.6f;
    // At 36 km/h v is 10 m/s, so with the default brakeDistance the ray is 5 + 8.3 + 3 = 16.3
    // long; the last term allows for reaction time.
    const float reach = brakeDistance + v * v / 12.0f + v * 0.3f;  // stopping distance at ~6 m/s2
    // The nearest thing in the way that is not this car; of the trigger volumes only people count.
    Transform* self = &transform().root();
    RaycastHit hit;
    return Physics::Raycast(
        origin, transform().forward(), hit, reach, obstacleMask, QueryTriggerInteraction::Collide,
        [self](const RaycastHit& h) {
            // Comparing roots leaves out every collider of this vehicle, including those on its
            // child objects.
            if (h.transform && &h.transform->root() == self) return false;
            return !(h.collider && h.collider->isTrigger && h.collider->gameObject().layer != kPeopleLayer);
        });
}

// Called only while braking for an obstacle; DriveLane zeroes the timer once the way is clear, so
// each new wait begins with the full delay. While the wait lasts the horn repeats, at least
// hornDelay apart and never over itself.
void TrafficDriver::Horn(float dt) {
    hornTimer_ += dt;
    if (hornSound && hornTimer_ >= hornDelay && !hornSound->isPlaying()) {
        hornSound->Play();
        hornTimer_ = 0;
    }
}

void TrafficDriver::Advance() {
    RoadNode* reached = nextNode.get();
    currentNode = reached;
    RoadNode* following = reached ? reached->Following(lane) : nullptr;
    if (!following && reached && !oneWay && lane != WayMove::Center) {
        // End of the road: turn around onto the other lane.
        lane = lane == WayMove::Left ? WayMove::Right : WayMove::Left;
        following = reached->Following(lane);
        aiState = "TurnAround";
    }
    nextNode = following;
}

void TrafficDriver::DriveLane(float dt) {
    if (!nextNode) {
        aiState = "EndOfRoad";
        SetInputs(0, 0, true, false);
        return;
    }
    Vector3 target = nextNode->LanePoint(lane);
    Vector3 flat = target - transform().position();
    flat.y = 0;
    // Take the next node sooner at speed, later in a slow bend, so bends are not cut short.
    const float reach = std::clamp(speed() / 3.6f * 0.6f, nodeReachDistance * 0.5f, nodeReachDistance);
    if (flat.magnitude() < reach) {
        Advance();
        if (!nextNode) {
            SetInputs(0, 0, true, false);
            return;
        }
        target = nextNode->LanePoint(lane);
        flat = target - transform().position();
        flat.y = 0;
    }
    // The turn-around state, and the low speed that goes with it, lasts until the new target is
    // within twice nodeReachDistance.
    if (aiState != "TurnAround" || flat.magnitude() < nodeReachDistance * 2) aiState = "NextPoint";

    // Slow for the bend at the next node and for a sharp heading change now.
    float wanted = currentFwdSpeed;
    const float steer = SteerToward(target);
    // Braking for a bend needs more room at higher speed: cruising at 40 km/h it starts 18 away,
    // and 27 away before the end of a two-way road.
    const float slowFrom = std::max(nodeReachDistance, currentFwdSpeed * 0.45f);
    RoadNode* after = nextNode->Following(lane == WayMove::Center ? WayMove::Right : lane);
    if (aiState == "TurnAround" || (!after && !oneWay && flat.magnitude() < slowFrom * 1.5f))
        wanted = std::min(wanted, turnAroundSpeed);
    if (after) {
        Vector3 out = after->LanePoint(lane) - target;
        out.y = 0;
        // Angle between the way to the node and the way out of it. At 40 km/h a 30 degree bend
        // allows 40 * 0.75 = 30, while 60 degrees would give 20 and is raised to the cornerSpeed
        // of 22. Bends up to 20 degrees are ignored.
        const float bend = Vector3::Angle(flat, out);
        if (bend > 20 && flat.magnitude() < slowFrom)
            wanted = std::min(wanted, std::max(cornerSpeed, currentFwdSpeed * (1 - bend / 120)));
    }
    // Half lock lowers 40 km/h to 28; cornerSpeed is again the floor, but a lower limit set above
    // still holds.
    wanted = std::min(wanted, std::max(cornerSpeed, currentFwdSpeed * (1 - std::fabs(steer) * 0.6f)));

    // Tested before Unstick, so time spent waiting behind an obstacle does not count as being
    // stuck.
    AIBrake = ObstacleAhead();
    if (AIBrake) {
        aiState = "Brake";
        Horn(dt);
        SetInputs(0, steer, true, false);
        return;
    }
    hornTimer_ = 0;
    const float v = speed();
    float accel = 0;
    bool brake = false;
    // Four bands keep throttle and brake from alternating. For a wanted 40 km/h: below 39 throttle
    // grows with the gap, 0.5 at 36; from 39 to 40 a light 0.2; from 40 to 46 the car coasts;
    // above that it brakes.
    if (v < wanted - 1)
        accel = std::clamp((wanted - v) / 8.0f, 0.25f, 1.0f);
    else if (v > wanted + 6)
        brake = true;
    else if (v < wanted)
        accel = 0.2f;
    if (Unstick(dt, accel, steer)) return;
    SetInputs(accel, steer, brake, false);
}

// When this returns true it has already written the inputs, so the caller must not write its own.
bool TrafficDriver::Unstick(float dt, float accel, float steer) {
    if (reverseTimer_ > 0) {
        reverseTimer_ -= dt;
        aiState = "Reverse";
        SetInputs(-1, reverseSteer_, false, false);
        return true;
    }
    // The light 0.2 holding throttle does not count as pushing; DriveLane's stronger throttle
    // starts at 0.25, so it does.
    if (accel > 0.2f && speed() < 1.5f)
        stuckTimer_ += dt;
    else
        stuckTimer_ = 0;
    if (stuckTimer_ < stuckTime) return false;
    stuckTimer_ = 0;
    reverseTimer_ = reverseTime;
    // Full lock away from the steering that got it stuck, fixed for the whole reverse.
    reverseSteer_ = steer >= 0 ? -1.0f : 1.0f;
    aiState = "Reverse";
    SetInputs(-1, reverseSteer_, false, false);
    return true;
}

void TrafficDriver::Chase() {
    aiState = "Chase";
    // The hero may not have been available in Start, so the lookup repeats until it finds one.
    if (!player && TrafficManager::Instance) player = TrafficManager::Instance->Hero();
    if (!player) {
        SetInputs(0, 0, true, false);
        return;
    }
    Vector3 flat = player->position() - transform().position();
    flat.y = 0;
    if (flat.magnitude() < chaseStopDistance) {
        // Close enough: brake, but keep the wheels turned toward the hero so the chase resumes in
        // the right direction.
        SetInputs(0, SteerToward(player->position()), true, false);
        return;
    }
    const float steer = SteerToward(player->position());
    // At least 60 km/h whatever the cruising speed, halved at full lock to tighten the turn. Roads
    // and the obstacle ray play no part in the chase.
    const float wanted = std::max(currentFwdSpeed, 60.0f) * (1 - std::fabs(steer) * 0.5f);
    const float v = speed();
    const float accel = v < wanted ? 1.0f : 0.0f;
    if (Unstick(Time::fixedDeltaTime, accel, steer)) return;
    aiState = "Chase";
    SetInputs(accel, steer, v > wanted + 15, false);
}

// Lane is set first because the points and the next node are worked out for it. A null node leaves
// the car untouched.
void TrafficDriver::PlaceOn(RoadNode* node, WayMove onLane) {
    if (!node) return;
    lane = onLane;
    currentNode = node;
    nextNode = node->Following(lane);
    Vector3 at = node->LanePoint(lane);
    Quaternion facing = transform().rotation();
    if (nextNode) {
        Vector3 d = nextNode->LanePoint(lane) - at;
        d.y = 0;
        // Without a next node, or with both points nearly on top of each other, there is no
        // direction to look in and the present rotation stays.
        if (d.sqrMagnitude() > 1e-4f) facing = Quaternion::LookRotation(d.normalized(), Vector3::up());
    }
    transform().SetPositionAndRotation(at + Vector3(0, 0.3f, 0), facing);
    if (auto* body = GetComponent<Rigidbody>()) {
        // Otherwise the car would carry the motion from its old place into the new one.
        body->velocity = Vector3::zero();
        body->angularVelocity = Vector3::zero();
    }
}
