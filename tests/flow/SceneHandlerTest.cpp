// The route trigger that streams in the next part of a route: the hero and the car the player
// drives fire it once, through real trigger contacts; traffic in any other hands passes through.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "flow/SceneHandler.h"
#include "platform/core/GameObject.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/GameTest.h"

namespace {

// One stretch of route at x: its trigger volume across the road and the parts it switches.
struct Route {
    GameObject* activePart = nullptr;
    GameObject* nextPoint = nullptr;
    GameObject* deactivePart = nullptr;
    SceneHandler* handler = nullptr;
    float x = 0;

    explicit Route(float atX) : x(atX) {
        activePart = GameObject::Create("NextStreets");
        nextPoint = GameObject::Create("NextPoint");
        deactivePart = GameObject::Create("StreetsBehind");
        activePart->SetActive(false);
        nextPoint->SetActive(false);
        GameObject* go = GameObject::Create("RouteTrigger");
        go->transform().SetPosition({x, 0, 0});
        auto* volume = go->AddComponent<BoxCollider>();
        volume->isTrigger = true;
        volume->size = {10, 4, 2};
        handler = go->AddComponent<SceneHandler>();
        handler->activePart = activePart;
        handler->nextPoint = nextPoint;
        handler->deactivePart = deactivePart;
    }

    // Next streets, next point, streets behind and the trigger itself: '1' on, '0' off.
    std::string Parts() const {
        std::string s;
        for (GameObject* go : {activePart, nextPoint, deactivePart, &handler->gameObject()})
            s += go->activeSelf() ? '1' : '0';
        return s;
    }
};

class SceneHandlerTest : public GameTest {
protected:
    // A kinematic visitor parked 30 m short of the route's trigger. A car carries its traffic
    // driver at the root and its body collider on a child, as the city's cars do.
    static GameObject* Visitor(const Route& route, const std::string& tag,
                               std::optional<VehicleStatus> driven) {
        GameObject* root = GameObject::Create(driven ? "Car" : "Walker");
        root->tag = tag;
        root->transform().SetPosition({route.x, 0, -30});
        auto* body = root->AddComponent<Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        if (!driven) {
            root->AddComponent<CapsuleCollider>()->center = {0, 0.9f, 0};
            return root;
        }
        auto* driver = root->AddComponent<TrafficDriver>();
        driver->SetEnabled(false);  // only its status counts here
        driver->vehicleStatus = *driven;
        GameObject* shell = GameObject::Create("Body");
        shell->tag = "vehicle_collider";
        shell->transform().SetParent(&root->transform(), false);
        auto* box = shell->AddComponent<BoxCollider>();
        box->center = {0, 0.7f, 0};
        box->size = {1.8f, 1.2f, 4.2f};
        return root;
    }

    // Drives the visitors through their triggers, a metre a frame.
    void PassThrough(const std::vector<GameObject*>& visitors) {
        scope.Frames(2);
        for (int z = -30; z <= 30; ++z) {
            for (GameObject* v : visitors) {
                const Vector3 p = v->transform().position();
                v->transform().SetPosition({p.x, 0, static_cast<float>(z)});
            }
            scope.Frames(1);
        }
    }
};

TEST_F(SceneHandlerTest, OnlyThePlayerStreamsInTheNextPart) {
    struct Case {
        const char* what;
        const char* tag;
        std::optional<VehicleStatus> driver;
        bool fires;
    };
    const Case cases[] = {
        {"the hero on foot", "Player", std::nullopt, true},
        {"the car the player drives", "P_Vehicle", VehicleStatus::Player, true},
        {"a bike the player rides, plain tag", "Vehicle", VehicleStatus::Player, true},
        {"traffic driven by the AI", "Vehicle", VehicleStatus::AI, false},
        {"a police car chasing the player", "Vehicle", VehicleStatus::ChasePlayer, false},
        {"an empty car rolling", "Vehicle", VehicleStatus::EmptyOn, false},
        {"an empty parked car", "Vehicle", VehicleStatus::EmptyOff, false},
        {"a pedestrian", "man", std::nullopt, false},
    };
    // Each on a route of its own, 40 m apart, all at once.
    std::vector<Route> routes;
    std::vector<GameObject*> visitors;
    for (const Case& c : cases) {
        routes.emplace_back(40.0f * static_cast<float>(routes.size()));
        visitors.push_back(Visitor(routes.back(), c.tag, c.driver));
    }
    PassThrough(visitors);
    for (size_t i = 0; i < routes.size(); ++i)
        EXPECT_EQ(routes[i].Parts(), cases[i].fires ? "1100" : "0011") << cases[i].what;
}

// It fires once: it switched itself off, so a second pass changes nothing.
TEST_F(SceneHandlerTest, ItFiresOnce) {
    Route route(0);
    GameObject* hero = Visitor(route, "Player", std::nullopt);
    PassThrough({hero});
    ASSERT_EQ(route.Parts(), "1100");
    route.activePart->SetActive(false);
    route.deactivePart->SetActive(true);
    hero->transform().SetPosition({0, 0, -30});
    PassThrough({hero});
    EXPECT_EQ(route.Parts(), "0110") << "as left before the second pass";
}

}  // namespace
