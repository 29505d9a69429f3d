// The far-away cleanup: an object 200 m from the hero (or 100 m) carrying DestroySceneObject under a
// root, the traffic manager holding the hero and live counts of its three kinds, and a map icon.
#include <gtest/gtest.h>

#include <string>

#include "effects/DestroySceneObject.h"
#include "platform/packages/MapIcon.h"
#include "platform/packages/TrafficManager.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"

namespace {

struct CleanupCase {
    const char* name;
    float distance;  // from the hero
    bool isStaticMan, isAuto, human, vehicle, chase;
    bool heroKnown;                 // the traffic manager has a hero
    bool removed;                   // by distance
    int humans, vehicles, chasers;  // live counts after (each was 5)
};
void PrintTo(const CleanupCase& c, std::ostream* os) { *os << c.name; }

class DestroySceneObjectTest : public GameTest, public ::testing::WithParamInterface<CleanupCase> {
protected:
    DestroySceneObjectTest() {
        traffic = GameObject::Create("TrafficManager")->AddComponent<TrafficManager>();
        // No spawn attempt: each recounts what the manager spawned itself, and these objects are the test's.
        traffic->vehicleInterval = traffic->humanInterval = traffic->chaseInterval = 1e9f;
        traffic->currentHumans = traffic->currentVehicles = traffic->currentChaseVehicles = 5;
        hero = GameObject::Create("Hero");
        icon = GameObject::Create("Icon")->AddComponent<MapIcon>();
    }

    DestroySceneObject& Make(const CleanupCase& c) {
        root = GameObject::Create("Root");
        root->transform().SetPosition({c.distance, 0, 0});
        GameObject* part = GameObject::Create("Part");
        part->transform().SetParent(&root->transform(), false);
        auto* d = part->AddComponent<DestroySceneObject>();
        d->myRoot = root.get();
        d->isStaticMan = c.isStaticMan;
        d->isAuto = c.isAuto;
        d->human = c.human;
        d->vehicle = c.vehicle;
        d->PoliceChase = c.chase;
        d->mapIcon = icon;
        if (c.heroKnown) hero->tag = "Player";
        return *d;
    }
    void ExpectCounts(const CleanupCase& c) {
        EXPECT_EQ(traffic->currentHumans, c.humans);
        EXPECT_EQ(traffic->currentVehicles, c.vehicles);
        EXPECT_EQ(traffic->currentChaseVehicles, c.chasers);
    }

    TrafficManager* traffic = nullptr;
    GameObject* hero = nullptr;
    MapIcon* icon = nullptr;
    Ref<GameObject> root;
};

TEST_P(DestroySceneObjectTest, RemovesTheRootBeyondClearDistanceAndTakesItOffItsCount) {
    const CleanupCase& c = GetParam();
    Make(c);
    scope.Frames(3);
    EXPECT_EQ(!root, c.removed);
    EXPECT_EQ(icon->isHidden(), c.removed);
    ExpectCounts(c);
}

// Removed some other way (an explosion, a kill), every kind still comes off its count.
TEST_P(DestroySceneObjectTest, RemovedAnyOtherWayItStillComesOffItsCount) {
    const CleanupCase& c = GetParam();
    Make(c);
    scope.Frames(1);
    if (root) Object::Destroy(root.get());
    scope.Frames(1);
    EXPECT_FALSE(root);
    EXPECT_TRUE(icon->isHidden());
    EXPECT_EQ(traffic->currentHumans, 5 - c.human);
    EXPECT_EQ(traffic->currentVehicles, 5 - c.vehicle);
    EXPECT_EQ(traffic->currentChaseVehicles, 5 - c.chase);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DestroySceneObjectTest,
    ::testing::Values(
        //           name                  dist  static auto  human  veh    chase  hero   removed H  V  C
        CleanupCase{"FarCar", 200, false, false, false, true, false, true, true, 5, 4, 5},
        CleanupCase{"NearCar", 100, false, false, false, true, false, true, false, 5, 5, 5},
        CleanupCase{"FarPedestrian", 200, false, false, true, false, false, true, true, 4, 5, 5},
        CleanupCase{"FarChaseCar", 200, false, false, false, false, true, true, true, 5, 5, 4},
        CleanupCase{"FarStaticMan", 200, true, false, true, false, false, true, false, 5, 5, 5},
        CleanupCase{"FarAutoCar", 200, false, true, false, true, false, true, false, 5, 5, 5},
        CleanupCase{"FarCarNoHero", 200, false, false, false, true, false, false, false, 5, 5, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DestroySceneObjectRoot, WithoutMyRootTheObjectItselfGoesWithAnErrorLine) {
    EngineScope scope;
    GameObject::Create("Hero")->tag = "Player";
    GameObject::Create("TrafficManager")->AddComponent<TrafficManager>();
    Ref<GameObject> far = GameObject::Create("FarCar");
    far->transform().SetPosition({500, 0, 0});
    auto* d = far->AddComponent<DestroySceneObject>();
    d->clearDistance = 150;
    ExpectErrors expected{"DestroySceneObject on 'FarCar' has no myRoot"};
    scope.Frames(2);
    EXPECT_FALSE(far);
}

}  // namespace
