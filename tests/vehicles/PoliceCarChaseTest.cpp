// Police cars in the traffic: the police alert turns a patrolling car within reach of the hero into a
// chaser; the city's traffic spawns such cars, each with its armed officer.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/packages/TrafficManager.h"
#include "state/GlobalConstant.h"
#include "support/CityScene.h"
#include "support/GameTest.h"
#include "vehicles/PoliceCarChase.h"
#include "vehicles/PoliceManHandlerInCar.h"

namespace {
using G = GlobalConstant;

struct AlertCase {
    const char* name;
    VehicleStatus status;  // of the police car's driver
    float heroDistance;
    bool alert;
    bool chases;
};

class PoliceCarChaseTest : public GameTest, public ::testing::WithParamInterface<AlertCase> {};

TEST_P(PoliceCarChaseTest, TheAlertSendsAPatrolWithinReachAfterTheHero) {
    const AlertCase& c = GetParam();
    GameObject* hero = GameObject::Create("Hero");
    hero->tag = "Player";
    hero->transform().SetPosition({c.heroDistance, 0, 0});
    GameObject* car = GameObject::Create("PoliceCar");
    auto* driver = car->AddComponent<TrafficDriver>();
    driver->vehicleStatus = c.status;
    driver->SetEnabled(false);  // its driving is not what is tested here
    auto* chase = car->AddComponent<PoliceCarChase>();
    scope.Frames(2);

    G::policeManActive = c.alert;
    scope.Frames(1);
    EXPECT_EQ(chase->isChasing, c.chases);
    EXPECT_EQ(driver->vehicleStatus, c.chases ? VehicleStatus::ChasePlayer : c.status);
    if (c.chases) {
        EXPECT_TRUE(driver->AIActive && driver->oneWay);
    }

    // Once the alert is over a chase goes on, and a car that stayed out of it stays out.
    G::policeManActive = false;
    hero->transform().SetPosition({5, 0, 0});
    scope.Frames(2);
    EXPECT_EQ(chase->isChasing, c.chases);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PoliceCarChaseTest,
    ::testing::Values(AlertCase{"PatrolNearby", VehicleStatus::AI, 30, true, true},
                      AlertCase{"PatrolAtTheEdgeOfReach", VehicleStatus::AI, 79, true, true},
                      AlertCase{"PatrolTooFar", VehicleStatus::AI, 120, true, false},
                      AlertCase{"NoAlert", VehicleStatus::AI, 30, false, false},
                      AlertCase{"Parked", VehicleStatus::EmptyOn, 30, true, false},
                      AlertCase{"DrivenByTheHero", VehicleStatus::Player, 30, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The city's traffic spawns police cars among its cars, each driving its lane with an armed officer
// aboard, and the alert raised near one sends it after the hero.
class PoliceInCityTrafficTest : public GameTest {};

TEST_F(PoliceInCityTrafficTest, TrafficSpawnsArmedPoliceCarsThatAnswerTheAlert) {
    ASSERT_EQ(LoadCity(), 0);
    scope.Frames(2);
    TrafficManager* traffic = TrafficManager::Instance.get();
    ASSERT_NE(traffic, nullptr);
    traffic->SetEnabled(false);
    traffic->maxVehicles = 60;
    PoliceCarChase* police = nullptr;
    for (int attempt = 0; attempt < 200 && !police; ++attempt)
        if (GameObject* car = traffic->SpawnVehicle()) police = car->GetComponent<PoliceCarChase>();
    ASSERT_NE(police, nullptr) << "no police car among 200 traffic spawns";
    scope.Frames(2);

    GameObject& car = police->gameObject();
    auto* driver = car.GetComponent<TrafficDriver>();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->vehicleStatus, VehicleStatus::AI) << "it drives its lane";
    auto* officer = car.GetComponentInChildren<PoliceManHandlerInCar>();
    ASSERT_NE(officer, nullptr);
    EXPECT_TRUE(officer->weaponController) << "the officer is armed";

    Transform* hero = GameController::Instance->MainPlayer.get();
    hero->SetPosition(car.transform().position() + Vector3(0, 0, 30));
    scope.Frames(2);
    G::policeManActive = true;
    scope.Frames(2);
    EXPECT_TRUE(police->isChasing);
    EXPECT_EQ(driver->vehicleStatus, VehicleStatus::ChasePlayer);
}

}  // namespace
