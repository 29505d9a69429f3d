// A race: the start countdown, each car's checkpoints and finish, and the ranking with the labels
// over the rivals. Checkpoint rules are tables of touches; the countdown, the finish and the ranking
// run on frames and real trigger contacts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "city/NodeCounter.h"
#include "flow/GameController.h"
#include "missions/InfoItem.h"
#include "missions/PositionManager.h"
#include "missions/RaceStartCounter.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/packages/RoadNode.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/packages/VehicleCamera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "state/GlobalConstant.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"
#include "support/TestTone.h"

namespace {

using G = GlobalConstant;

class RaceTest : public GameTest {
protected:
    RaceTest() {
        Physics::gravity = Vector3::zero();
        G::Mode = InfoItem::kRacingMode;
    }
    ~RaceTest() override { GameController::Instance = nullptr; }

    // A car's race entry with its label, driver, follow camera's last camera and body; the driver is
    // off (a parked car: only its switch matters here).
    InfoItem* MakeCar(const std::string& name, bool player, const Vector3& at = {}) {
        GameObject* car = GameObject::Create(name);
        car->tag = "vehicle_collider";
        car->transform().SetPosition(at);
        auto* body = car->AddComponent<Rigidbody>();
        body->useGravity = false;
        car->AddComponent<BoxCollider>()->size = {1.8f, 1.0f, 1};
        auto* entry = car->AddComponent<InfoItem>();
        entry->isPlayer = player;
        entry->vehicleRigidbody = body;
        GameObject* label = GameObject::Create(name + " label");
        entry->ShowInfoText = label->AddComponent<Text>();
        GameObject* lastCamera = GameObject::Create(name + " last camera");
        lastCamera->SetActive(false);
        GameObject* driverObject = GameObject::Create(name + " driver");
        driverObject->SetActive(false);
        entry->aiDriver = driverObject->AddComponent<TrafficDriver>();
        entry->aiDriver->LastCamera = lastCamera;
        return entry;
    }

    // A checkpoint trigger tagged "Node" numbered `number`, on its road node, at z.
    NodeCounter* MakeCheckPoint(int number, float z, RoadNode* node = nullptr) {
        GameObject* go = GameObject::Create("CheckPoint " + std::to_string(number));
        go->tag = "Node";
        go->transform().SetPosition({0, 0, z});
        auto* box = go->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {8, 3, 0.5f};
        auto* counter = go->AddComponent<NodeCounter>();
        counter->CheckPointNum = number;
        counter->node = node;
        return counter;
    }

    Collider& Trigger(Component& c) { return *c.gameObject().GetComponent<BoxCollider>(); }
};

// The player's car: touching an earlier checkpoint or one more than ten ahead is the wrong way; the
// next one in order puts it right. A rival counts whatever it touches.
TEST_F(RaceTest, CheckPointsCountInOrderAndTheWrongWayIsFlaggedForThePlayer) {
    struct Touch {
        int checkPoint;
        bool wrongWay;  // the player's flag after it
        int counted;    // the player's crossCheckPointCounter after it
    };
    struct Case {
        const char* what;
        std::vector<Touch> touches;
    } cases[] = {
        {"in order", {{1, false, 1}, {2, false, 2}, {3, false, 3}}},
        {"back to an earlier one, then on", {{1, false, 1}, {5, false, 5}, {4, true, 5}, {6, false, 6}}},
        {"ten ahead is allowed, eleven is not", {{10, false, 10}, {21, true, 10}, {20, false, 20}}},
        {"the same one again", {{3, false, 3}, {3, false, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Get().DestroyAll();
        G::isWorngWay = false;
        InfoItem* player = MakeCar("Player", true);
        InfoItem* rival = MakeCar("Rival", false);
        for (const Touch& t : c.touches) {
            SCOPED_TRACE(t.checkPoint);
            NodeCounter* checkPoint = MakeCheckPoint(t.checkPoint, 50);
            player->OnTriggerEnter(Trigger(*checkPoint));
            rival->OnTriggerEnter(Trigger(*checkPoint));
            EXPECT_EQ(G::isWorngWay, t.wrongWay);
            EXPECT_EQ(player->crossCheckPointCounter, t.counted);
            EXPECT_EQ(rival->crossCheckPointCounter, t.checkPoint);
            EXPECT_EQ(player->nodeCounter.get(), checkPoint);
        }
    }
}

TEST_F(RaceTest, TheFinishWinsOnlyForThePlayerOnTheRightWayPastAHundredCheckPoints) {
    struct Case {
        const char* what;
        bool player;
        int counted;
        bool wrongWay;
        bool wins;
        bool stopped;  // finished like a rival: label off, drag 3
        float drag;
    } cases[] = {
        {"the player past 100", true, 101, false, true, false, InfoItem::kWinnerDrag},
        {"the player at 100", true, 100, false, false, false, 0},
        {"the player on the wrong way", true, 150, true, false, true, InfoItem::kStoppedDrag},
        {"a rival", false, 150, false, false, true, InfoItem::kStoppedDrag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Get().DestroyAll();
        GameObject* finish = GameObject::Create("Finish");
        finish->tag = "finishPoint";
        auto* finishTrigger = finish->AddComponent<BoxCollider>();
        finishTrigger->isTrigger = true;
        G::isGameSuccess = false;
        G::isWorngWay = c.wrongWay;
        GameObject* followCamera = GameObject::Create("Follow camera");
        auto* follow = followCamera->AddComponent<VehicleCamera>();
        VehicleCamera::Instance = follow;
        InfoItem* car = MakeCar("Car", c.player);
        car->aiDriver->SetEnabled(true);
        car->crossCheckPointCounter = c.counted;
        car->OnTriggerEnter(*finishTrigger);
        EXPECT_EQ(G::isGameSuccess, c.wins);
        EXPECT_EQ(followCamera->activeSelf(), !c.wins);
        EXPECT_EQ(car->aiDriver->LastCamera->activeSelf(), c.wins);
        EXPECT_EQ(car->aiDriver->enabled(), !c.wins && !c.stopped);
        EXPECT_EQ(car->isFinishedCross, c.stopped);
        EXPECT_EQ(car->ShowInfoText->enabled(), !c.stopped);
        EXPECT_EQ(car->vehicleRigidbody->drag, c.drag);
        VehicleCamera::Instance = nullptr;
    }
}

// A rival driving through the track for real: its checkpoints count, its target follows the road
// nodes and its distance to it is kept, and it is stopped at the finish.
TEST_F(RaceTest, ARivalDrivesThroughTheCheckPointsToTheFinish) {
    std::vector<RoadNode*> nodes;
    for (int i = 0; i < 4; ++i) {
        GameObject* node = GameObject::Create("Node " + std::to_string(i));
        node->transform().SetPosition({0, 0, 10.0f * i + 10});
        nodes.push_back(node->AddComponent<RoadNode>());
        if (i > 0) nodes[i - 1]->nextNode = nodes[i];
    }
    for (int i = 0; i < 3; ++i) MakeCheckPoint(i + 1, 10.0f * i + 10, nodes[i]);
    GameObject* finish = GameObject::Create("Finish");
    finish->tag = "finishPoint";
    finish->transform().SetPosition({0, 0, 45});
    auto* finishTrigger = finish->AddComponent<BoxCollider>();
    finishTrigger->isTrigger = true;
    finishTrigger->size = {8, 3, 0.5f};

    InfoItem* rival = MakeCar("Rival", false, {0, 0, 5});
    rival->nextNode = &nodes[0]->transform();
    rival->target = &nodes[0]->transform();
    scope.Frames(1);
    rival->vehicleRigidbody->velocity = {0, 0, 10};
    scope.Seconds(1.7f);  // at z 22: past checkpoints 1 and 2
    EXPECT_EQ(rival->crossCheckPointCounter, 2);
    EXPECT_EQ(rival->target.get(), &nodes[2]->transform());
    EXPECT_NEAR(rival->distance, 30 - rival->transform().position().z, 0.2f);
    EXPECT_FALSE(rival->isFinishedCross);
    scope.Seconds(2.5f);
    EXPECT_EQ(rival->crossCheckPointCounter, 3);
    EXPECT_TRUE(rival->isFinishedCross);
    EXPECT_EQ(rival->vehicleRigidbody->drag, InfoItem::kStoppedDrag);
    EXPECT_FALSE(G::isGameSuccess);
}

TEST_F(RaceTest, EntriesRankByCheckPointsThenDistanceAndFullTiesKeepTheirOrder) {
    struct Entry {
        int checkPoints;
        float distance;
    };
    struct Case {
        const char* what;
        std::vector<Entry> entries;  // in the manager's order before the frame
        std::vector<int> places;     // each entry's place after it
    } cases[] = {
        {"more checkpoints first, whatever the distance", {{3, 90}, {4, 99}, {2, 1}}, {2, 1, 3}},
        {"equal checkpoints: the nearer first", {{5, 20}, {5, 10}, {5, 30}}, {2, 1, 3}},
        {"full ties keep their order", {{5, 10}, {5, 10}, {6, 50}, {5, 10}}, {2, 3, 1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Get().DestroyAll();
        auto* manager = GameObject::Create("Positions")->AddComponent<PositionManager>();
        std::vector<InfoItem*> entries;
        for (size_t i = 0; i < c.entries.size(); ++i) {
            InfoItem* entry = MakeCar("Car " + std::to_string(i), false, {10.0f * i, 0, 0});
            entry->crossCheckPointCounter = c.entries[i].checkPoints;
            entry->distance = c.entries[i].distance;
            manager->allBalls.push_back(entry);
            entries.push_back(entry);
        }
        scope.Frames(1);
        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(entries[i]->postionItem, c.places[i]) << "entry " << i;
        std::vector<int> expectedIndex;
        for (size_t i = 0; i < entries.size(); ++i) expectedIndex.push_back(static_cast<int>(i) + 1);
        EXPECT_EQ(manager->indexList, expectedIndex);
    }
}

// Thirteen rivals one checkpoint apart, the player's entry joining from the bootstrap: the labels
// read 1st, 2nd, 3rd, 4th ... 11th, 12th, 13th, the player's place goes to playerRank, and an entry
// that is destroyed leaves the ranking.
TEST_F(RaceTest, RivalsShowTheirPlacesAndThePlayersGoesToTheSharedRank) {
    GameObject* boot = GameObject::Create("GameController");
    boot->SetActive(false);
    auto* bootstrap = boot->AddComponent<GameController>();
    GameController::Instance = bootstrap;
    InfoItem* player = MakeCar("Player", true);
    player->crossCheckPointCounter = 7;  // level with the seventh rival, but farther from its target
    player->distance = 100;
    bootstrap->racingModeHandler.infoItem = player;

    auto* manager = GameObject::Create("Positions")->AddComponent<PositionManager>();
    std::vector<InfoItem*> rivals;
    for (int i = 0; i < 13; ++i) {
        InfoItem* rival = MakeCar("Rival " + std::to_string(i), false, {5.0f * i, 0, 0});
        rival->crossCheckPointCounter = 13 - i;
        manager->allBalls.push_back(rival);
        rivals.push_back(rival);
    }
    scope.Frames(2);  // the labels follow the places a frame later
    const char* labels[] = {"1st", "2nd",  "3rd",  "4th",  "5th",  "6th", "7th",
                            "9th", "10th", "11th", "12th", "13th", "14th"};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(rivals[i]->ShowInfoText->text, labels[i]) << "rival " << i;
    EXPECT_EQ(G::playerRank, 8);
    EXPECT_EQ(player->ShowInfoText->text, "");  // the player has no label over the car

    Object::Destroy(&rivals[0]->gameObject());
    scope.Frames(3);  // gone at the end of this frame, ranked the next, shown the one after
    EXPECT_EQ(manager->allBalls.size(), 13u);
    EXPECT_EQ(G::playerRank, 7);
    EXPECT_EQ(rivals[1]->ShowInfoText->text, "1st");
}

TEST_F(RaceTest, OutsideRacingModeAnEntryDoesNoFrameWork) {
    G::Mode = 6;
    InfoItem* rival = MakeCar("Rival", false);
    rival->postionItem = 2;
    scope.Frames(2);
    EXPECT_FALSE(rival->enabled());
    EXPECT_EQ(rival->ShowInfoText->text, "");
}

// The countdown reads 2, 1, 0 a second apart, then GO with the rivals let loose; half a second
// later the sound plays, the label goes and the player's car is let go.
TEST_F(RaceTest, TheStartCountsDownThenReleasesTheRivalsAndThenThePlayer) {
    GameObject* boot = GameObject::Create("GameController");
    boot->SetActive(false);
    auto* bootstrap = boot->AddComponent<GameController>();
    GameController::Instance = bootstrap;
    InfoItem* player = MakeCar("Player", true);
    player->vehicleRigidbody->isKinematic = true;
    bootstrap->MainPlayer = &player->transform();
    InfoItem* rival = MakeCar("Rival", false);
    rival->aiDriver->SetEnabled(false);

    GameObject* go = GameObject::Create("Countdown");
    auto* label = go->AddComponent<Text>();
    label->text = "3";
    auto tone = TestTone("go", 0.3f);
    auto* sound = go->AddComponent<AudioSource>();
    sound->clip = tone.get();
    auto* counter = go->AddComponent<RaceStartCounter>();
    counter->CounterText = label;
    counter->goSound = sound;
    counter->aiCars.push_back(rival->aiDriver.get());

    struct Moment {
        float at;  // seconds since the first frame
        const char* label;
        bool rivalsOn;
        bool labelOn;
        bool playerHeld;
    } moments[] = {
        {0.5f, "3", false, true, true}, {1.5f, "2", false, true, true},   {2.5f, "1", false, true, true},
        {3.2f, "GO", true, true, true}, {3.7f, "GO", true, false, false},
    };
    float now = 0;
    scope.Frames(1);
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        scope.Seconds(m.at - now);
        now = m.at;
        EXPECT_EQ(label->text, m.label);
        EXPECT_EQ(rival->aiDriver->enabled(), m.rivalsOn);
        EXPECT_EQ(label->enabled(), m.labelOn);
        EXPECT_EQ(player->vehicleRigidbody->isKinematic, m.playerHeld);
    }
    EXPECT_TRUE(sound->isPlaying());
}

}  // namespace
