// The race the generated city carries round its outer ring road: checkpoints numbered in driving
// order past the hundred a win needs, each on its node of the racing line; an entry for every car on the
// grid; the start point by the player's race car; and racing mode's HUD switching the race on, from
// the countdown to the rivals and the player's car let go.
#include <gtest/gtest.h>

#include <cmath>

#include "city/NodeAssigneHandler.h"
#include "city/NodeCounter.h"
#include "flow/GameController.h"
#include "missions/InfoItem.h"
#include "missions/PositionManager.h"
#include "missions/RaceStartCounter.h"
#include "missions/RaceStartPoint.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/packages/RoadNode.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "support/CityScene.h"
#include "support/GameTest.h"
#include "vehicles/CarComponents.h"
#include "vehicles/DriveVehicle.h"

namespace {

constexpr float kRing = 216;          // the outer streets' centre lines, from the city's centre
constexpr float kSpacing = 13.5f;     // between neighbouring checkpoints
constexpr int kFirstPastCorner = 29;  // the first gate round the first corner, 46 + 29 * 13.5 > 432 m on

class RaceCityTest : public GameTest {
protected:
    void SetUp() override {
        ASSERT_EQ(LoadCity(), 0);
        scope.Frames(2);
        bootstrap = GameController::Instance.get();
        ASSERT_TRUE(bootstrap && bootstrap->racingModeHandler.gamePlayUI);
        track = Object::FindObjectOfType<NodeAssigneHandler>(true);
        ranking = Object::FindObjectOfType<PositionManager>(true);
        start = Object::FindObjectOfType<RaceStartCounter>(true);
        startPoint = Object::FindObjectOfType<RaceStartPoint>(true);
        ASSERT_TRUE(track && ranking && start && startPoint && startPoint->raceCar);
        hero = bootstrap->MainPlayer.get();
        ASSERT_TRUE(hero);
    }
    // The race begins as the hero's arrival at the start point begins it.
    void SwitchOn() {
        startPoint->StartRace();
        scope.Frames(2);
    }
    // The hero stands at a point (at rest), and a few physics steps deliver the contacts.
    void PutHero(const Vector3& at) {
        hero->SetPosition(at);
        if (auto* body = hero->GetComponent<Rigidbody>()) body->velocity = Vector3::zero();
        scope.Frames(3);
    }
    Rigidbody& RaceCarBody() { return *startPoint->raceCar->GetComponent<Rigidbody>(); }
    GameController* bootstrap = nullptr;
    NodeAssigneHandler* track = nullptr;
    PositionManager* ranking = nullptr;
    RaceStartCounter* start = nullptr;
    RaceStartPoint* startPoint = nullptr;
    Transform* hero = nullptr;
};

bool OnRing(const Vector3& p) {
    const bool onX = std::abs(std::abs(p.x) - kRing) < 0.01f && std::abs(p.z) <= kRing + 0.01f;
    const bool onZ = std::abs(std::abs(p.z) - kRing) < 0.01f && std::abs(p.x) <= kRing + 0.01f;
    return onX || onZ;
}

TEST_F(RaceCityTest, CheckpointsRunInOrderRoundTheRingPastAHundred) {
    ASSERT_EQ(track->nodes.size(), track->nodeCounters.size());
    ASSERT_GT(static_cast<int>(track->nodeCounters.size()), InfoItem::kFinishCheckPoints);
    SwitchOn();
    Vector3 previous;
    for (size_t i = 0; i < track->nodeCounters.size(); ++i) {
        SCOPED_TRACE(i);
        NodeCounter* checkPoint = track->nodeCounters[i].get();
        ASSERT_NE(checkPoint, nullptr);
        EXPECT_EQ(checkPoint->CheckPointNum, static_cast<int>(i) + 1);
        GameObject& gate = checkPoint->gameObject();
        EXPECT_TRUE(gate.CompareTag("Node"));
        auto* volume = gate.GetComponent<Collider>();
        ASSERT_TRUE(volume && volume->isTrigger);
        const Vector3 at = gate.transform().position();
        EXPECT_TRUE(OnRing(at)) << at.x << ", " << at.z;
        // Linked on start to its node of the racing line, at the gate, a one-way road on to the next
        // gate's node (the last one's leads back to the start line).
        ASSERT_TRUE(checkPoint->node);
        EXPECT_EQ(checkPoint->node.get(), track->nodes[i].get());
        const Vector3 node = checkPoint->node->transform().position();
        EXPECT_LT(Vector3::Distance(node, Vector3(at.x, 0, at.z)), 0.01f);
        EXPECT_TRUE(checkPoint->node->isOneWay());
        ASSERT_TRUE(checkPoint->node->nextNode);
        if (i + 1 < track->nodes.size()) {
            EXPECT_EQ(checkPoint->node->nextNode.get(), track->nodes[i + 1].get());
        }
        // Driving order: the next gate is the one a spacing on (a corner cuts it short).
        if (i > 0) {
            const float gap = Vector3::Distance(previous, at);
            EXPECT_GT(gap, kSpacing * 0.7f);
            EXPECT_LE(gap, kSpacing + 0.01f);
        }
        previous = at;
    }
    auto* finish = GameObject::FindWithTag("finishPoint");
    ASSERT_NE(finish, nullptr);
    EXPECT_TRUE(OnRing(finish->transform().position()));
    // The last gate stands short of the finish line, its node leading on to the line.
    const Vector3 line = finish->transform().position();
    EXPECT_LE(Vector3::Distance(previous, line), kSpacing + 0.01f);
    const Vector3 lineNode = track->nodeCounters.back()->node->nextNode->transform().position();
    EXPECT_LT(Vector3::Distance(lineNode, Vector3(line.x, 0, line.z)), 0.01f);
}

TEST_F(RaceCityTest, EveryCarOnTheGridHasItsEntry) {
    auto* player = dynamic_cast<InfoItem*>(bootstrap->racingModeHandler.infoItem.get());
    ASSERT_NE(player, nullptr) << "racing mode names the player's entry";
    EXPECT_TRUE(player->isPlayer);
    EXPECT_EQ(player->gameObject().name, "RacePlayerCar");
    ASSERT_GE(start->aiCars.size(), 3u);
    ASSERT_EQ(ranking->allBalls.size(), start->aiCars.size());
    for (size_t i = 0; i < start->aiCars.size(); ++i) {
        SCOPED_TRACE(i);
        TrafficDriver* driver = start->aiCars[i].get();
        ASSERT_NE(driver, nullptr);
        auto* entry = driver->gameObject().GetComponent<InfoItem>();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(ranking->allBalls[i].get(), entry);
        EXPECT_FALSE(entry->isPlayer);
        EXPECT_TRUE(entry->ShowInfoText) << "a rival's place has its label";
        EXPECT_TRUE(entry->nextNode && entry->target) << "a rival follows the road nodes";
        EXPECT_FALSE(driver->enabled()) << "held on the grid until the countdown ends";
    }
    EXPECT_FALSE(bootstrap->racingModeHandler.gamePlayUI->activeSelf());
    // The player's race car waits in the open world, on its slot inside the start point.
    EXPECT_EQ(&startPoint->raceCar->gameObject(), &player->gameObject());
    EXPECT_TRUE(player->gameObject().activeInHierarchy());
    EXPECT_TRUE(startPoint->gameObject().activeInHierarchy());
    auto* volume = startPoint->GetComponent<Collider>();
    ASSERT_TRUE(volume && volume->isTrigger);
    EXPECT_TRUE(volume->bounds().Contains(player->transform().position()));
    EXPECT_EQ(startPoint->gameObject().layer, 2) << "out of the shots' way";
}

// Walking into the start point puts the hero at the wheel of his race car and starts the race there:
// racing mode, the car (not the hero) held on the grid under the countdown, then let go at "GO" with
// the hero still in his seat.
TEST_F(RaceCityTest, WalkingIntoTheStartPointSeatsTheHeroAndHoldsTheCarUntilGo) {
    CarComponents& car = *startPoint->raceCar;
    const Vector3 slot = car.transform().position();
    PutHero(slot + car.transform().right() * -30.0f);  // across the street: nothing yet
    EXPECT_NE(GlobalConstant::Mode, InfoItem::kRacingMode);
    EXPECT_FALSE(startPoint->started());

    PutHero(slot + car.transform().right() * -2.5f);  // beside the driver's door
    ASSERT_TRUE(startPoint->started());
    EXPECT_EQ(GlobalConstant::Mode, InfoItem::kRacingMode);
    EXPECT_TRUE(GlobalConstant::isOnVehicle);
    auto* driving = hero->GetComponent<DriveVehicle>();
    ASSERT_TRUE(driving);
    EXPECT_EQ(driving->playerCarStatus, PlayerCarStatus::Sit);
    EXPECT_TRUE(hero->IsChildOf(car.transform()));
    EXPECT_EQ(bootstrap->RaceBody(), &RaceCarBody());
    EXPECT_TRUE(RaceCarBody().isKinematic);
    EXPECT_TRUE(bootstrap->racingModeHandler.gamePlayUI->activeSelf());
    EXPECT_FALSE(startPoint->marker->activeSelf());

    scope.Seconds(3.1f);
    EXPECT_EQ(start->CounterText->text, "GO");
    EXPECT_TRUE(RaceCarBody().isKinematic) << "held until half a second after GO";
    scope.Seconds(0.5f);
    EXPECT_FALSE(RaceCarBody().isKinematic);
    EXPECT_TRUE(hero->GetComponent<Rigidbody>()->isKinematic) << "the hero stays in his seat";
    EXPECT_TRUE(hero->IsChildOf(car.transform()));
    EXPECT_GE(GlobalConstant::playerRank, 1) << "the player's entry runs in the race";
}

// Driving the race car back in from wherever the hero took it starts the race with the car on its
// slot; a run that is over starts nothing.
TEST_F(RaceCityTest, DrivingTheRaceCarInPutsItBackOnItsSlot) {
    CarComponents& car = *startPoint->raceCar;
    const Vector3 slot = car.transform().position();
    const Vector3 away = slot + car.transform().forward() * 40.0f;
    auto* driving = hero->GetComponent<DriveVehicle>();
    ASSERT_TRUE(driving);
    car.transform().SetPosition(away);
    scope.Frames(2);
    PutHero(away + car.transform().right() * -2.5f);  // out of the point: he gets in as usual
    ASSERT_FALSE(startPoint->started());
    ASSERT_TRUE(driving->SitIn(car));
    scope.Frames(2);

    GlobalConstant::isGameOver = true;
    car.transform().SetPosition(slot + car.transform().forward() * 2.0f);
    scope.Frames(3);
    EXPECT_FALSE(startPoint->started()) << "nothing starts once the run is over";

    GlobalConstant::isGameOver = false;
    car.transform().SetPosition(away);
    scope.Frames(3);
    car.transform().SetPosition(slot + car.transform().forward() * 2.0f);
    scope.Frames(3);
    ASSERT_TRUE(startPoint->started());
    EXPECT_EQ(GlobalConstant::Mode, InfoItem::kRacingMode);
    EXPECT_LT(Vector3::Distance(car.transform().position(), slot), 0.05f);
    EXPECT_TRUE(RaceCarBody().isKinematic);
}

// A hero driving another car into the point stays in it and starts nothing: the race is for the race
// car.
TEST_F(RaceCityTest, AnotherCarDrivenInStartsNothing) {
    GameObject* other = GameObject::Find("ParkedCar0");
    ASSERT_NE(other, nullptr);
    auto* car = other->GetComponent<CarComponents>();
    ASSERT_NE(car, nullptr);
    auto* driving = hero->GetComponent<DriveVehicle>();
    ASSERT_TRUE(driving && driving->SitIn(*car));
    scope.Frames(2);
    const Transform& slot = startPoint->raceCar->transform();
    other->transform().SetPositionAndRotation(slot.position() + slot.right() * -2.6f, slot.rotation());
    scope.Frames(3);
    EXPECT_FALSE(startPoint->started());
    EXPECT_NE(GlobalConstant::Mode, InfoItem::kRacingMode);
    EXPECT_TRUE(hero->IsChildOf(other->transform())) << "still at the wheel of his own car";
}

// Within the ring streets' width of their centre lines.
bool OnRingStreet(const Vector3& p) {
    const float x = std::abs(p.x), z = std::abs(p.z), half = 7.01f;
    return (std::abs(x - kRing) < half && z < kRing + half) ||
           (std::abs(z - kRing) < half && x < kRing + half);
}

TEST_F(RaceCityTest, RacingModeSwitchesTheRaceOnAndTheCountdownLetsTheRivalsGo) {
    SwitchOn();
    ASSERT_TRUE(start->gameObject().activeInHierarchy());
    ASSERT_TRUE(start->CounterText);
    EXPECT_EQ(start->CounterText->text, "3");
    // The player joins the ranking, every entry gets its place.
    ASSERT_EQ(ranking->allBalls.size(), start->aiCars.size() + 1);
    for (size_t i = 0; i < ranking->allBalls.size(); ++i)
        EXPECT_EQ(ranking->allBalls[i]->postionItem, int(i) + 1);
    scope.Seconds(3.1f);
    EXPECT_EQ(start->CounterText->text, "GO");
    for (const auto& driver : start->aiCars) EXPECT_TRUE(driver && driver->enabled());
    scope.Seconds(0.5f);
    EXPECT_GE(GlobalConstant::playerRank, 1);
    for (const auto& entry : ranking->allBalls)
        if (!entry->isPlayer) {
            EXPECT_EQ(entry->ShowInfoText->text, InfoItem::PlaceText(entry->postionItem));
        }
    // The rivals keep to the ring round its first corner, counting the gates as they go (the city's
    // traffic on the ring may hold them up a little).
    scope.Seconds(48);
    for (const auto& driver : start->aiCars) {
        const Vector3 at = driver->transform().position();
        EXPECT_TRUE(OnRingStreet(at)) << driver->gameObject().name << " at " << at.x << ", " << at.z;
        EXPECT_GE(driver->GetComponent<InfoItem>()->crossCheckPointCounter, kFirstPastCorner)
            << driver->gameObject().name;
    }
}

}  // namespace
