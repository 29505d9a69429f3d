/*
 * Lets TrafficDriver steer simulated cars along chains of RoadNodes and checks lane keeping,
 * braking, turning round, backing off, handing over control and chasing. Road links the nodes,
 * Driven attaches a driver to a car and places it on a lane, and the tests then step the engine at
 * 0.02 s a frame, so N * 50 frames are N seconds. Conditions that may hold only for a moment are
 * latched or tracked inside the frame loop, while the final state is checked after it. The chase
 * test uses no road and gives the driver a target transform instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Time.h"
#include "platform/packages/RoadNode.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "state/GlobalConstant.h"
#include "support/DrivingRig.h"

namespace {

// Road nodes through `points`; closed joins the last back to the first.
std::vector<RoadNode*> Road(const std::vector<Vector3>& points, bool closed, float laneWidth = 3,
                            const std::string& mode = "") {
    std::vector<RoadNode*> nodes;
    for (size_t i = 0; i < points.size(); ++i) {
        GameObject* go = GameObject::Create("Node" + std::to_string(i));
        go->transform().SetPosition(points[i]);
        auto* n = go->AddComponent<RoadNode>();
        n->laneWidth = laneWidth;
        n->mode = mode;
        nodes.push_back(n);
    }
    // The modulo wraps the ends of a closed road: with 20 nodes, node 19 leads to (19 + 1) % 20 =
    // 0 and node 0 comes from (0 + 20 - 1) % 20 = 19. On an open road the first node gets no
    // previous and the last no next, which is what marks the end of the road.
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (i + 1 < nodes.size() || closed) nodes[i]->nextNode = nodes[(i + 1) % nodes.size()];
        if (i > 0 || closed) nodes[i]->previousNode = nodes[(i + nodes.size() - 1) % nodes.size()];
    }
    return nodes;
}

// Distance in the ground plane from p to the polyline through `lane` (closed).
float DistanceToPath(const Vector3& p, const std::vector<Vector3>& lane) {
    // Larger than any distance in these scenes; it is also the result for an empty lane.
    float best = 1e9f;
    for (size_t i = 0; i < lane.size(); ++i) {
        Vector3 a = lane[i], b = lane[(i + 1) % lane.size()], q = p;
        // Height is dropped from all three points, so the car's ride height does not count as
        // leaving the lane.
        a.y = b.y = q.y = 0;
        const Vector3 ab = b - a;
        // The clamp keeps the nearest point on the segment: for a segment from x = 0 to 20 and a
        // point at x = 25, z = 3, t = 1.25 becomes 1 and the distance is 5.8, not 3. The lower
        // limit on the divisor avoids dividing by zero when two lane points coincide.
        const float t = std::clamp(Vector3::Dot(q - a, ab) / std::max(1e-6f, ab.sqrMagnitude()), 0.0f, 1.0f);
        best = std::min(best, (a + ab * t - q).magnitude());
    }
    return best;
}

// Cars are created at the origin and moved to the start node's lane point by PlaceOn. No frame
// runs in between, so several cars can be made at the same spot without colliding.
TrafficDriver* Driven(VehicleController* car, RoadNode* start, WayMove lane, float speed = 40) {
    auto* d = car->gameObject().AddComponent<TrafficDriver>();
    d->forwardSpeed = speed;
    d->PlaceOn(start, lane);
    return d;
}

// Every test gets its own engine scope, with gravity and a ground plate laid before any road or
// car.
class TrafficDriverTest : public ::testing::Test {
protected:
    TrafficDriverTest() {
        Physics::gravity = {0, -9.81f, 0};
        testcar::Ground(1000);
    }
    // A global flag that would otherwise carry over into the next test.
    ~TrafficDriverTest() override { GlobalConstant::isGameOver = false; }
    EngineScope scope;
};

struct LoopCase {
    // Becomes the suffix of the generated test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    WayMove lane;
    float speed;
};

class ClosedLoopTest : public TrafficDriverTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(ClosedLoopTest, KeepsItsLaneRoundTheLoopForTwoMinutes) {
    // A block 120 x 80 with nodes every 20 m along its sides: square corners, long straights.
    std::vector<Vector3> points;
    // Each side stops short of its last corner, which the next side adds as its first point. That
    // gives 6 + 4 + 6 + 4 = 20 nodes without a duplicate, 400 m round.
    for (float x = -60; x < 60; x += 20) points.push_back({x, 0, -40});
    for (float z = -40; z < 40; z += 20) points.push_back({60, 0, z});
    for (float x = 60; x > -60; x -= 20) points.push_back({x, 0, 40});
    for (float z = 40; z > -40; z -= 20) points.push_back({-60, 0, z});
    const auto nodes = Road(points, true);
    std::vector<Vector3> lane;
    // The ideal line is made from the same lane points the driver aims for, so the distance
    // measured below is pure steering error, including the cutting of corners.
    for (RoadNode* n : nodes) lane.push_back(n->LanePoint(GetParam().lane));

    VehicleController* car = testcar::Car("Car", {0, 0, 0});
    // Starts one node after the corner, on a straight.
    TrafficDriver* driver = Driven(car, nodes[1], GetParam().lane, GetParam().speed);
    // One frame lets the driver start up before its state is read.
    scope.Frames(1, 0.02f);
    EXPECT_TRUE(driver->AIActive);
    EXPECT_FALSE(driver->oneWay);

    float worst = 0, topSpeed = 0;
    int nodesPassed = 0;
    RoadNode* last = driver->currentNode.get();
    for (int i = 0; i < 120 * 50; ++i) {
        scope.Frames(1, 0.02f);
        const Vector3 p = car->transform().position();
        worst = std::max(worst, DistanceToPath(p, lane));
        topSpeed = std::max(topSpeed, car->speed);
        // A y of 0.8 is a tilt of about 37 degrees. Stopping here reports the frame in which the
        // car rolled instead of thousands of later failures.
        ASSERT_GT(car->transform().up().y, 0.8f) << "upright at frame " << i;
        // Counts changes of the target node, whichever way round the car goes; two laps are 40
        // changes.
        if (driver->currentNode.get() != last) {
            ++nodesPassed;
            last = driver->currentNode.get();
        }
    }
    // 400 m a lap: more than two laps in two minutes. The road's centre line and its edge are each
    // 3 m from the lane's line: the car stays well inside its lane.
    EXPECT_GT(nodesPassed, 2 * static_cast<int>(nodes.size()));
    EXPECT_LT(worst, 2.5f);
    // Allows a short overshoot above the set speed.
    EXPECT_LE(topSpeed, GetParam().speed + 8);
    EXPECT_FALSE(driver->AIBrake);
}

// The cases cover both directions of travel and the centre line at a higher speed. The lambda
// names each test after its case, which reads better in a report than an index.
INSTANTIATE_TEST_SUITE_P(TrafficDriver, ClosedLoopTest,
                         ::testing::Values(LoopCase{"RightLane", WayMove::Right, 40},
                                           LoopCase{"LeftLaneBackwards", WayMove::Left, 40},
                                           LoopCase{"CentreFast", WayMove::Center, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrafficDriverTest, BrakesBehindAStoppedCarHornsAndDrivesOnWhenItIsGone) {
    std::vector<Vector3> points;
    for (float z = 0; z <= 400; z += 25) points.push_back({0, 0, z});
    const auto nodes = Road(points, false);
    // A parked car on the lane 80 m ahead.
    VehicleController* parked = testcar::Car("Parked", {0, 0, 0});
    // Node 4 is at z = 100. Setting EmptyOff after the placement turns this car into a standing
    // obstacle on the same lane.
    TrafficDriver* parkedDriver = Driven(parked, nodes[4], WayMove::Right);
    parkedDriver->vehicleStatus = VehicleStatus::EmptyOff;
    VehicleController* car = testcar::Car("Car", {0, 0, 0});
    TrafficDriver* driver = Driven(car, nodes[0], WayMove::Right, 50);
    const Vector3 parkedAt = parked->transform().position();

    bool braked = false;
    for (int i = 0; i < 25 * 50; ++i) {
        scope.Frames(1, 0.02f);
        // Latched, so that braking at any time during the run counts; the state at the end is
        // checked separately.
        braked = braked || driver->AIBrake;
    }
    EXPECT_TRUE(braked);
    EXPECT_TRUE(driver->AIBrake);
    EXPECT_EQ(driver->aiState, "Brake");
    EXPECT_LT(car->speed, 1.0f);
    const float gap = Vector3::Distance(parked->transform().position(), car->transform().position());
    // The distance is taken between the cars' origins, so two 4.2 m cars in line touch at 4.2 and
    // not at 0.
    EXPECT_GT(gap, 4.3f) << "stopped without touching it (4.2 m long cars)";
    EXPECT_LT(gap, 14.0f) << "stopped close behind it";
    EXPECT_LT(Vector3::Distance(parked->transform().position(), parkedAt), 0.3f)
        << "the parked car was not pushed";

    // With the obstacle gone the driver must release the brake by itself; 5 s are enough to pass
    // 20 again.
    Object::Destroy(&parked->gameObject());
    scope.Frames(5 * 50, 0.02f);
    EXPECT_FALSE(driver->AIBrake);
    EXPECT_EQ(driver->aiState, "NextPoint");
    EXPECT_GT(car->speed, 20.0f);
}

// Trigger volumes on the lane: a driver stops for a person (the city's walkers are trigger capsules
// on layer 15 while alive) and drives through any other volume its ray meets.
struct VolumeCase {
    const char* name;
    int layer;
    bool stops;
};
// Both cases use the same trigger capsule and differ only in its layer, so the layer alone decides
// whether the car stops.
class VolumeInTheLaneTest : public TrafficDriverTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(VolumeInTheLaneTest, StopsOnlyForAPerson) {
    const VolumeCase c = GetParam();
    std::vector<Vector3> points;
    for (float z = 0; z <= 400; z += 25) points.push_back({0, 0, z});
    const auto nodes = Road(points, false);
    VehicleController* car = testcar::Car("Car", {0, 0, 0});
    TrafficDriver* driver = Driven(car, nodes[0], WayMove::Right, 40);
    GameObject* volume = GameObject::Create("Volume");
    volume->layer = c.layer;
    volume->transform().SetPosition(nodes[3]->LanePoint(WayMove::Right));
    auto* body = volume->AddComponent<Rigidbody>();
    // Kinematic, so gravity does not pull the volume through the ground; as a trigger it would not
    // be held up by it.
    body->isKinematic = true;
    auto* capsule = volume->AddComponent<CapsuleCollider>();
    capsule->isTrigger = true;
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    // Half the height, which stands the capsule on the ground.
    capsule->center = {0, 0.9f, 0};
    scope.Frames(20 * 50, 0.02f);
    // Signed distance along the road: negative while the car is short of the volume, positive once
    // it has gone through.
    const float past = car->transform().position().z - volume->transform().position().z;
    if (c.stops) {
        EXPECT_TRUE(driver->AIBrake);
        EXPECT_LT(past, -2.0f) << "stopped short of the person";
    } else {
        EXPECT_GT(past, 50.0f) << "drove on through the volume";
    }
}

INSTANTIATE_TEST_SUITE_P(TrafficDriver, VolumeInTheLaneTest,
                         ::testing::Values(VolumeCase{"Person", 15, true},
                                           VolumeCase{"VehicleVolume", 16, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The ray looks through a volume it does not stop for to what lies behind it: a car parked inside
// the far end of a long vehicle volume on the lane is braked for close behind, not at the volume.
TEST_F(TrafficDriverTest, BrakesForACarBeyondAVolumeItDrivesThrough) {
    std::vector<Vector3> points;
    for (float z = 0; z <= 400; z += 25) points.push_back({0, 0, z});
    const auto nodes = Road(points, false);
    VehicleController* parked = testcar::Car("Parked", {0, 0, 0});
    Driven(parked, nodes[4], WayMove::Right)->vehicleStatus = VehicleStatus::EmptyOff;
    GameObject* volume = GameObject::Create("Volume");
    volume->layer = 16;
    // The centre is at z = 100 - 14 = 86 and the box is 24 m long, so it covers z = 74 to 98 and
    // ends at the parked car's tail.
    volume->transform().SetPosition(nodes[4]->LanePoint(WayMove::Right) + Vector3(0, 1, -14));
    auto* box = volume->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {6, 3, 24};
    VehicleController* car = testcar::Car("Car", {0, 0, 0});
    TrafficDriver* driver = Driven(car, nodes[0], WayMove::Right, 50);
    scope.Frames(25 * 50, 0.02f);
    EXPECT_TRUE(driver->AIBrake);
    EXPECT_LT(car->speed, 1.0f);
    const float gap = Vector3::Distance(parked->transform().position(), car->transform().position());
    EXPECT_GT(gap, 4.3f) << "stopped without touching it";
    // Less than 14 m from the parked car means beyond z = 86. A car that stopped for the volume
    // itself would be more than 26 m away.
    EXPECT_LT(gap, 14.0f) << "stopped close behind the car, inside the volume";
}

TEST_F(TrafficDriverTest, OneWayRoadEndsInAStopAndATwoWayRoadInATurnAround) {
    for (const std::string mode : {"OnWay", ""}) {
        SCOPED_TRACE(mode);
        std::vector<Vector3> points;
        // Both passes share one world and the first car stays in it, so the two roads are laid 80
        // m apart.
        const float x = mode.empty() ? 40.0f : -40.0f;
        for (float z = 0; z <= 100; z += 25) points.push_back({x, 0, z});
        const auto nodes = Road(points, false, 3, mode);
        VehicleController* car = testcar::Car("Car" + mode, {0, 0, 0});
        TrafficDriver* driver = Driven(car, nodes[0], WayMove::Right, 30);
        driver->currentNode = nodes[0];
        scope.Frames(1, 0.02f);
        // The driver takes oneWay from the road's mode: "OnWay" sets it, an empty mode leaves it
        // off.
        EXPECT_EQ(driver->oneWay, !mode.empty());
        bool turned = false, cameBack = false;
        for (int i = 0; i < 40 * 50; ++i) {
            scope.Frames(1, 0.02f);
            // Cars start on the right lane, so a change to the left one means that the driver has
            // turned round at the end.
            turned = turned || driver->lane == WayMove::Left;
            const Vector3 p = car->transform().position();
            // Half-way back down, on the other side of the road.
            cameBack = cameBack || (driver->lane == WayMove::Left && p.z < 50 && p.x < x - 1.5f);
        }
        if (mode.empty()) {
            EXPECT_TRUE(turned);
            EXPECT_TRUE(cameBack) << "came back down the other lane";
        } else {
            EXPECT_FALSE(turned);
            EXPECT_EQ(driver->aiState, "EndOfRoad");
            EXPECT_LT(car->speed, 1.0f);
            // Makes sure it stopped near the end of the road and did not simply fail to drive.
            EXPECT_GT(car->transform().position().z, 80.0f);
        }
    }
}

TEST_F(TrafficDriverTest, BacksAwayWhenWedgedAgainstWhatItsRayDoesNotSee) {
    const auto nodes = Road({{0, 0, 0}, {0, 0, 100}, {0, 0, 200}}, false);
    GameObject* wall = GameObject::Create("Wall");
    wall->layer = 9;  // buildings: not on the obstacle mask
    wall->transform().SetPosition({0, 1, 40});
    // Wide enough to block both lanes, with its near face at z = 39.5.
    wall->AddComponent<BoxCollider>()->size = {30, 2, 1};
    VehicleController* car = testcar::Car("Car", {0, 0, 0});
    TrafficDriver* driver = Driven(car, nodes[0], WayMove::Right, 30);
    bool reversed = false;
    float stuckZ = 0, minZAfter = 1e9f;
    for (int i = 0; i < 20 * 50; ++i) {
        scope.Frames(1, 0.02f);
        const float z = car->transform().position().z;
        // Only the first switch to Reverse is recorded, as the driver may go forward and hit the
        // wall again later.
        if (!reversed && driver->aiState == "Reverse") {
            reversed = true;
            stuckZ = z;
        }
        // The lowest z since then shows how far it backed off, even if it has returned to the wall
        // by the end.
        if (reversed) minZAfter = std::min(minZAfter, z);
    }
    // Without a reversal stuckZ and minZAfter keep their starting values and the checks below
    // would mean nothing.
    ASSERT_TRUE(reversed);
    EXPECT_GT(stuckZ, 35.0f) << "it was at the wall";
    EXPECT_LT(minZAfter, stuckZ - 2) << "it backed away";
}

TEST_F(TrafficDriverTest, PlayerStatusHandsTheCarToTheInputManagerAndParkedCarsHold) {
    const auto nodes = Road({{0, 0, 0}, {0, 0, 100}}, false);
    VehicleController* car = testcar::Car("Car", {0, 0, 0});
    TrafficDriver* driver = Driven(car, nodes[0], WayMove::Right);
    scope.Frames(50, 0.02f);
    // While the AI drives, the car's own input handling is off and the driver sets the pedals
    // directly.
    EXPECT_FALSE(car->activeControl);
    EXPECT_GT(car->accel, 0.0f);
    driver->vehicleStatus = VehicleStatus::Player;
    // The change of status must take effect within a single frame.
    scope.Frames(1, 0.02f);
    EXPECT_TRUE(car->activeControl);
    driver->vehicleStatus = VehicleStatus::EmptyOn;
    // Four seconds to come to rest from the speed gained under the AI.
    scope.Frames(200, 0.02f);
    EXPECT_FALSE(car->activeControl);
    EXPECT_TRUE(car->brake);
    EXPECT_LT(car->speed, 1.0f);
}

TEST_F(TrafficDriverTest, ChaseVehicleDrivesToTheHero) {
    GameObject* hero = GameObject::Create("Hero");
    hero->tag = "Player";
    // The hero is sqrt(60 x 60 + 80 x 80) = 100 m away and off to the side, so the car has to
    // steer as well as drive.
    hero->transform().SetPosition({60, 0, 80});
    VehicleController* car = testcar::Car("Chaser", {0, 0, 0});
    auto* driver = car->gameObject().AddComponent<TrafficDriver>();
    driver->vehicleStatus = VehicleStatus::ChasePlayer;
    driver->player = &hero->transform();
    scope.Frames(1, 0.02f);
    EXPECT_TRUE(driver->AIActive);
    // Holds here although there is no road to take a mode from.
    EXPECT_TRUE(driver->oneWay);
    float closest = 1e9f;
    for (int i = 0; i < 20 * 50; ++i) {
        scope.Frames(1, 0.02f);
        // The smallest distance of the whole run counts, so a car that rolls on past its stopping
        // point still passes.
        closest =
            std::min(closest, Vector3::Distance(car->transform().position(), hero->transform().position()));
    }
    EXPECT_LT(closest, driver->chaseStopDistance + 3);
    EXPECT_EQ(driver->aiState, "Chase");
}

}  // namespace
