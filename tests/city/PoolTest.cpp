// Deadly water through real trigger contacts: whoever or whatever moves into the volume, and
// whether the run ends.
#include <gtest/gtest.h>

#include <string>

#include "city/Pool.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "support/GameTest.h"
#include "support/HeroRig.h"

namespace {

using G = GlobalConstant;

// The fixture lays a trigger volume with the pool behaviour at the origin, and the test drives one
// entrant after another into it along z. Whether the run ends is read from the global game-over
// flag, once before the water and once inside it.
class PoolTest : public GameTest {
protected:
    PoolTest() {
        // Without gravity nothing sinks or falls, so an entrant keeps the straight path its
        // velocity gives it.
        Physics::gravity = Vector3::zero();
        GameObject* water = GameObject::Create("Water");
        water->layer = 4;
        water->transform().SetPosition({0, 0.5f, 0});
        auto* volume = water->AddComponent<BoxCollider>();
        volume->size = {6, 2, 6};
        volume->isTrigger = true;
        pool = water->AddComponent<Pool>();
    }

    // A car body with the traffic package's driver; the driver stays off, only its status counts.
    GameObject* Car(const std::string& tag, bool withDriver, VehicleStatus status) {
        GameObject* car = GameObject::Create("Car");
        car->tag = tag;
        car->layer = 16;
        // The water reaches from z = -3 to 3. A car 4.2 long centred at -8 has its front at -5.9,
        // clear of it.
        car->transform().SetPosition({0, 0.5f, -8});
        car->AddComponent<BoxCollider>()->size = {1.8f, 0.8f, 4.2f};
        car->AddComponent<Rigidbody>()->mass = 1200;
        if (withDriver) {
            auto* driver = car->AddComponent<TrafficDriver>();
            driver->vehicleStatus = status;
            driver->SetEnabled(false);
        }
        return car;
    }

    Pool* pool;
};

TEST_F(PoolTest, OnlyTheHeroOrTheCarHeDrivesEndsTheRun) {
    struct Case {
        const char* what;
        const char* tag;  // "Player": the hero on foot
        bool driver;
        VehicleStatus status;
        bool gameOver;
    } cases[] = {
        {"hero walking in", "Player", false, VehicleStatus::AI, true},
        {"hero's car", "Vehicle", true, VehicleStatus::Player, true},
        {"hero's car, player tag", "P_Vehicle", true, VehicleStatus::Player, true},
        {"hero's car, vehicle collider", "vehicle_collider", true, VehicleStatus::Player, true},
        {"empty parked car", "Vehicle", true, VehicleStatus::EmptyOff, false},
        {"AI car", "Vehicle", true, VehicleStatus::AI, false},
        {"police chasing", "Vehicle", true, VehicleStatus::ChasePlayer, false},
        {"wreck without a driver", "Vehicle", false, VehicleStatus::AI, false},
        {"a crate", "Untagged", false, VehicleStatus::AI, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag is global, so a case that ended the run would otherwise make the next one fail
        // on the bank.
        G::isGameOver = false;
        GameObject* entrant;
        if (std::string(c.tag) == "Player") {
            entrant = rigs::MakeHero("Hero", {0, 0, -8}).go;
            entrant->GetComponent<Rigidbody>()->useGravity = false;
        } else {
            entrant = Car(c.tag, c.driver, c.status);
        }
        scope.Frames(2, 0.02f);
        EXPECT_FALSE(G::isGameOver);  // still on the bank
        entrant->GetComponent<Rigidbody>()->velocity = {0, 0, 10};
        // One second at 10 units/s takes the entrant from z = -8 to about 2, which is inside the
        // water and within the limit checked next.
        scope.Seconds(1, 0.02f);
        ASSERT_LT(std::abs(entrant->transform().position().z), 3) << "never reached the water";
        EXPECT_EQ(G::isGameOver, c.gameOver);
        if (c.driver) {
            // The pool keeps the driver of the car that entered, also for cars that do not end the
            // run.
            EXPECT_EQ(pool->trafficDriver.get(), entrant->GetComponent<TrafficDriver>());
        }
        Object::Destroy(entrant);
        // This frame lets the destroyed entrant go before the next one is built in the same place.
        scope.Frames(1, 0.02f);
    }
}

}  // namespace
