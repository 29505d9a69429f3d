// The game's own vehicle prefabs with people in them, as built: the bike with its rider and the police
// car with its armed officer, on flat ground.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "state/StatusInGame.h"
#include "support/DrivingRig.h"
#include "support/GameTest.h"
#include "vehicles/BikeComponents.h"
#include "vehicles/BikeRiderDeathController.h"
#include "vehicles/PoliceManHandlerInCar.h"

namespace {
// Spawns prefabs from the content folder onto flat ground, runs a few 0.02 s frames and checks
// what the vehicle's components did to the people aboard. The bike loses its rider in two ways: a
// kill through the collider that a ray hits, or its driving flag being cleared. The police car
// test places a hero at a set distance and listens to the log for the officer's shot. Expectations
// read the state after the frames have run, so the frame counts are part of each test.
constexpr float kStep = 0.02f;

class VehiclePrefabsTest : public GameTest {
protected:
    // Content root and gravity are static, so they are set here before a test body loads a prefab
    // or steps physics.
    VehiclePrefabsTest() {
        Assets::SetContentRoot(std::string(GP_SOURCE_DIR) + "/content");
        Physics::gravity = {0, -9.81f, 0};
        testcar::Ground();
    }
    GameObject* Spawn(const std::string& file, const Vector3& at) {
        GameObject* go = Object::Instantiate(Prefab{LoadPrefabData("prefabs/" + file + ".json"), {}});
        go->transform().SetPosition(at);
        return go;
    }
};

TEST_F(VehiclePrefabsTest, AShotAtTheBikesRiderDropsHimAndEmptiesTheBike) {
    GameObject* bikeObj = Spawn("bike_rider", {0, 0.3f, 0});
    auto* bike = bikeObj->GetComponent<BikeComponents>();
    auto* ai = bikeObj->GetComponent<TrafficDriver>();
    ASSERT_TRUE(bike->driver);
    ASSERT_TRUE(bike->forcePoint);
    // Taken while the bike still has its driver: the kill clears bike->driver, and the rider's
    // audio source is checked after that.
    Ref<GameObject> rider = &bike->driver->gameObject();
    scope.Frames(5, kStep);

    // The crosshair ray from the side at the rider's chest, as the player camera casts it.
    const Vector3 chest = bike->driver->position() + Vector3(0, 0.6f, 0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(chest + Vector3(6, 0, 0), Vector3(-1, 0, 0) * 10, hit, Physics::Infinity));
    ASSERT_TRUE(hit.collider);
    ASSERT_TRUE(hit.transform);
    // The tag is read from the object of hit.transform, while the kill below goes to the
    // collider's own object; the two need not be the same.
    EXPECT_TRUE(hit.transform->gameObject().CompareTag("Vehicle"))
        << "the camera shoots only at people and vehicles";
    ASSERT_TRUE(BikeRiderDeathControllerCalls::Kill(hit.collider->gameObject()));
    scope.Frames(2, kStep);
    EXPECT_FALSE(bike->driver);
    EXPECT_EQ(ai->vehicleStatus, VehicleStatus::EmptyOn);
    EXPECT_FALSE(bike->forcePoint->isKinematic);
    EXPECT_EQ(rider->GetComponent<AudioSource>()->clip.get(), nullptr) << "silently";
}

TEST_F(VehiclePrefabsTest, TakingTheBikeThrowsItsRiderBackwardsWithACry) {
    GameObject* bikeObj = Spawn("bike_rider", {0, 0.3f, 0});
    auto* bike = bikeObj->GetComponent<BikeComponents>();
    Ref<GameObject> rider = &bike->driver->gameObject();
    scope.Frames(5, kStep);
    bike->driving = false;
    scope.Frames(1, kStep);
    EXPECT_FALSE(bike->driver);
    // Backwards means against the bike's forward, so the dot product is negative: below -40 is
    // more than 40 m/s to the rear. A single frame runs first, so this is the launch speed, hardly
    // slowed yet.
    EXPECT_LT(Vector3::Dot(bike->forcePoint->velocity, bikeObj->transform().forward()), -40);
    EXPECT_TRUE(rider->GetComponent<AudioSource>()->clip);
}

struct OfficerCase {
    const char* name;
    float heroDistance;  // beside the police car
    bool shoots;
};

// Joins the vehicle fixture with the parameter interface, so each distance gets a fresh scene.
class PoliceCarPrefab : public VehiclePrefabsTest, public ::testing::WithParamInterface<OfficerCase> {};

TEST_P(PoliceCarPrefab, ItsOfficerShootsAtAHeroCloseBy) {
    GameObject* heroObj = GameObject::Create("Hero");
    heroObj->tag = "Player";
    heroObj->transform().SetPosition({GetParam().heroDistance, 0, 0});
    GameObject* car = Spawn("police_car", {0, 0.3f, 0});
    car->GetComponent<TrafficDriver>()->vehicleStatus = VehicleStatus::EmptyOn;
    auto* officer = car->GetComponentInChildren<PoliceManHandlerInCar>();
    ASSERT_NE(officer, nullptr);
    ASSERT_TRUE(officer->weaponController);
    bool shot = false;
    // The flag latches: once a line equals "shoot", later lines cannot clear it. The lambda holds
    // a reference to the local, so the listener must be removed before the test returns.
    const int token = Debug::AddListener([&](LogType, std::string_view line) { shot |= line == "shoot"; });
    scope.Frames(9, kStep);
    Debug::RemoveListener(token);
    EXPECT_EQ(shot, GetParam().shoots);
    if (GetParam().shoots) {
        const Vector3 f = officer->transform().forward();
        // The hero stands along +x from the car, so an x of 0.99 allows about 8 degrees of error.
        EXPECT_GT(f.x, 0.99f) << "turned toward the hero";
    }
}

// The two distances bracket the officer's reach: it must lie between 6 and 15 m, and the exact
// limit is left open.
INSTANTIATE_TEST_SUITE_P(Distances, PoliceCarPrefab,
                         ::testing::Values(OfficerCase{"HeroAtSixMetres", 6, true},
                                           OfficerCase{"HeroAtFifteenMetres", 15, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
