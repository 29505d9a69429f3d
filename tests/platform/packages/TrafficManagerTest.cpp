/*
 * Checks that TrafficManager keeps a bounded population of cars, pedestrians and chasers around
 * the hero. The fixture builds two streets, a hero and inactive templates, then sets small limits
 * and short intervals so that the manager fills up within seconds of simulated time. One test lets
 * it run by itself and compares its counters with the objects found in the scene; the other
 * disables it and calls SpawnVehicle directly. Whoever destroys a spawned object must also report
 * it to the manager, or its counters no longer match the scene.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/packages/RoadNode.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/packages/TrafficManager.h"
#include "platform/physics/Physics.h"
#include "support/DrivingRig.h"

namespace {

class TrafficManagerTest : public ::testing::Test {
protected:
    TrafficManagerTest() {
        Physics::gravity = {0, -9.81f, 0};
        testcar::Ground(1000);
        // Two crossing two-way streets through the hero's place, nodes every 20 m.
        for (int axis = 0; axis < 2; ++axis) {
            // Starts empty for each street, so the two chains cross but are not linked to each
            // other.
            RoadNode* prev = nullptr;
            for (int k = -10; k <= 10; ++k) {
                GameObject* go = GameObject::Create("Node");
                const float d = static_cast<float>(k) * 20;
                go->transform().SetPosition(axis == 0 ? Vector3(d, 0, 5) : Vector3(5, 0, d));
                auto* n = go->AddComponent<RoadNode>();
                if (prev) {
                    prev->nextNode = n;
                    n->previousNode = prev;
                }
                prev = n;
            }
        }
        hero = GameObject::Create("Hero");
        hero->tag = "Player";
        // Templates, switched off as a scene keeps them.
        VehicleController* car = testcar::Car("TrafficCar", {0, 0, 300});
        // EmptyOff keeps the template out of the counts below, which look for AI and ChasePlayer.
        car->gameObject().AddComponent<TrafficDriver>()->vehicleStatus = VehicleStatus::EmptyOff;
        car->gameObject().SetActive(false);
        GameObject* man = GameObject::Create("Pedestrian");
        man->SetActive(false);
        manager = GameObject::Create("Traffic")->AddComponent<TrafficManager>();
        manager->trafficCars.push_back(Prefab{nullptr, &car->gameObject()});
        manager->humans.push_back(Prefab{nullptr, man});
        // Traffic and chasers share one template; they are told apart by the status of the spawned
        // car.
        manager->chaseVehicles.push_back(Prefab{nullptr, &car->gameObject()});
        manager->maxVehicles = 6;
        manager->maxHumans = 4;
        manager->maxChaseVehicles = 1;
        manager->vehicleInterval = manager->humanInterval = 0.1f;
        manager->chaseInterval = 1;
        // Cars may appear only in the ring between these two distances from the hero.
        manager->minSpawnDistance = 40;
        manager->maxSpawnDistance = 150;
    }
    // Counts real objects in the scene, independently of the manager's own counters. Objects
    // already marked for destruction can still be found, so they are left out.
    int Live(VehicleStatus status) {
        int n = 0;
        for (TrafficDriver* d : Object::FindObjectsOfType<TrafficDriver>())
            if (d->vehicleStatus == status && !d->gameObject().destroyPending()) ++n;
        return n;
    }
    // Pedestrians have no component of their own here, so they are recognised by the template's
    // name.
    int LiveHumans() {
        int n = 0;
        for (Transform* t : Object::FindObjectsOfType<Transform>())
            if (t->gameObject().name == "Pedestrian" && !t->gameObject().destroyPending()) ++n;
        return n;
    }

    EngineScope scope;
    GameObject* hero = nullptr;
    TrafficManager* manager = nullptr;
};

TEST_F(TrafficManagerTest, FillsUpToItsMaximaInTheRingAndRefillsAfterCleanup) {
    scope.Frames(1, 0.02f);
    EXPECT_EQ(manager->Hero(), &hero->transform());
    // The limits must hold after every single frame, as an overshoot that is corrected later would
    // not show at the end.
    for (int i = 0; i < 10 * 50; ++i) {
        scope.Frames(1, 0.02f);
        ASSERT_LE(Live(VehicleStatus::AI), manager->maxVehicles);
        ASSERT_LE(LiveHumans(), manager->maxHumans);
        ASSERT_LE(Live(VehicleStatus::ChasePlayer), manager->maxChaseVehicles);
        ASSERT_LE(manager->currentVehicles, manager->maxVehicles);
    }
    EXPECT_EQ(Live(VehicleStatus::AI), manager->maxVehicles);
    EXPECT_EQ(manager->currentVehicles, manager->maxVehicles);
    EXPECT_EQ(LiveHumans(), manager->maxHumans);
    EXPECT_EQ(manager->currentHumans, manager->maxHumans);
    EXPECT_EQ(Live(VehicleStatus::ChasePlayer), 1);

    // The far-away cleanup removes three cars and two pedestrians and lowers the counts.
    int removed = 0;
    for (TrafficDriver* d : Object::FindObjectsOfType<TrafficDriver>())
        if (d->vehicleStatus == VehicleStatus::AI && removed < 3) {
            Object::Destroy(&d->gameObject());
            // Destroying the car does not lower the count by itself here; the two calls belong
            // together.
            manager->VehicleRemoved();
            ++removed;
        }
    removed = 0;
    for (Transform* t : Object::FindObjectsOfType<Transform>())
        if (t->gameObject().name == "Pedestrian" && removed < 2) {
            Object::Destroy(&t->gameObject());
            manager->HumanRemoved();
            ++removed;
        }
    // Down from 6 to 3 at once, before another frame has run.
    EXPECT_EQ(manager->currentVehicles, manager->maxVehicles - 3);
    // One frame of 0.02 s is shorter than the 0.1 s spawn interval, so the gap cannot be closed
    // yet.
    scope.Frames(1, 0.02f);
    EXPECT_LT(Live(VehicleStatus::AI), manager->maxVehicles);
    for (int i = 0; i < 5 * 50; ++i) {
        scope.Frames(1, 0.02f);
        ASSERT_LE(Live(VehicleStatus::AI), manager->maxVehicles);
        ASSERT_LE(LiveHumans(), manager->maxHumans);
    }
    EXPECT_EQ(Live(VehicleStatus::AI), manager->maxVehicles);
    EXPECT_EQ(LiveHumans(), manager->maxHumans);
}

TEST_F(TrafficManagerTest, SpawnsOnRoadNodesInsideTheRingAndDrivesThem) {
    // With the manager off, the calls below are the only source of cars.
    manager->SetEnabled(false);
    // Away from both streets: the nearest nodes are 55 m off, so the ring from 40 to 150 m still
    // holds some.
    hero->transform().SetPosition({60, 0, 60});
    for (int i = 0; i < 40; ++i) {
        GameObject* car = manager->SpawnVehicle();
        // An attempt may return null, for instance once the limit of 6 is reached. Forty attempts
        // leave plenty of room to reach it.
        if (!car) continue;
        Vector3 d = car->transform().position() - hero->transform().position();
        d.y = 0;
        // Cars stand on a lane point beside the node, so their distance may differ a little from
        // the node's.
        EXPECT_GE(d.magnitude(), manager->minSpawnDistance - 4);
        EXPECT_LE(d.magnitude(), manager->maxSpawnDistance + 4);
        auto* driver = car->GetComponent<TrafficDriver>();
        ASSERT_TRUE(driver->currentNode);
        EXPECT_LT(
            Vector3::Distance(car->transform().position(), driver->currentNode->LanePoint(driver->lane)),
            0.5f);
    }
    EXPECT_EQ(manager->currentVehicles, manager->maxVehicles);
    // AIActive is only set once the driver has had a frame to start.
    scope.Frames(1, 0.02f);
    for (TrafficDriver* d : Object::FindObjectsOfType<TrafficDriver>())
        if (d->vehicleStatus == VehicleStatus::AI) {
            EXPECT_TRUE(d->AIActive);
        }
    // Nothing to spawn around a hero far from every road.
    hero->transform().SetPosition({5000, 0, 5000});
    // Raised well above the 6 cars present, so a null result can only come from the lack of nodes
    // in the ring and not from the limit.
    manager->maxVehicles = 100;
    EXPECT_EQ(manager->SpawnVehicle(), nullptr);
}

}  // namespace
