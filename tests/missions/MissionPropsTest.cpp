// The props around the missions: hit sounds of a struck target, the garage shutter, the marker over
// a vehicle to take, and the side scenes' pause buttons, through real contacts and frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "missions/ShutterController.h"
#include "missions/SignIndication.h"
#include "missions/TriggerContoller.h"
#include "missions/UIController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "state/GlobalConstant.h"
#include "support/GameTest.h"
#include "support/TestTone.h"

namespace {

class MissionPropsTest : public GameTest {
protected:
    MissionPropsTest() { Physics::gravity = Vector3::zero(); }

    // A trigger box at z = 10 carrying the behaviour under test.
    template <class T>
    T* MakeTrigger(const char* name) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition({0, 0.5f, 10});
        auto* box = go->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {6, 3, 2};
        return go->AddComponent<T>();
    }

    // A body with that tag moving along z at `speed` from z, its box the collider that strikes.
    GameObject* Mover(const std::string& tag, float z, float speed) {
        GameObject* go = GameObject::Create("Mover " + tag);
        go->tag = tag;
        go->transform().SetPosition({0, 0.5f, z});
        auto* body = go->AddComponent<Rigidbody>();
        body->useGravity = false;
        go->AddComponent<BoxCollider>()->size = {1, 1, 1};
        scope.Frames(1);
        body->velocity = {0, 0, speed};
        return go;
    }
};

// A struck collider goes off for 3 s and a clip plays from all but the last of its list.
TEST_F(MissionPropsTest, AHitSwitchesTheStrikingColliderOffForThreeSecondsAndPicksAllButTheLastClip) {
    struct Case {
        const char* tag;
        int backClips, frontClips;
        int played;  // index into the list for that side; -1: none
    } cases[] = {
        {"BackHit", 2, 0, 0},    // index 0 to 0: never the second
        {"BackHit", 1, 0, 0},    // a one-clip list plays its clip
        {"FrontHit", 0, 2, 0},   // the front list for a front hit
        {"FrontHit", 2, 0, -1},  // no front clips: nothing plays
        {"Untagged", 2, 2, -1},
    };
    std::vector<std::unique_ptr<AudioClip>> tones;
    for (int i = 0; i < 4; ++i) tones.push_back(TestTone(("hit" + std::to_string(i)).c_str(), 0.2f));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.backClips) + "/" +
                     std::to_string(c.frontClips));
        Engine::Get().DestroyAll();
        auto* target = MakeTrigger<TriggerContoller>("Bag");
        for (int i = 0; i < c.backClips; ++i) target->clips.push_back(tones[i].get());
        for (int i = 0; i < c.frontClips; ++i) target->frontClips.push_back(tones[2 + i].get());
        GameObject* glove = Mover(c.tag, 7, 10);
        glove->AddComponent<AudioSource>();
        auto* anim = glove->AddComponent<Animator>();
        auto* box = glove->GetComponent<BoxCollider>();
        scope.Seconds(0.5f);
        const bool hit = std::string(c.tag) != "Untagged";
        EXPECT_EQ(box->enabled(), !hit);
        const auto& list = std::string(c.tag) == "BackHit" ? target->clips : target->frontClips;
        EXPECT_EQ(target->currentClip.get(), c.played < 0 ? nullptr : list[c.played].get());
        EXPECT_EQ(anim->HasParameter("BackHit"), std::string(c.tag) == "BackHit")
            << "only a back hit is animated";
        scope.Seconds(TriggerContoller::kColliderOffTime);
        EXPECT_TRUE(box->enabled());
    }
}

TEST_F(MissionPropsTest, TheShutterOpensWhileAVehicleStaysAndClosesAfterItLeaves) {
    auto* garage = MakeTrigger<ShutterController>("Garage");
    GameObject* shutter = GameObject::Create("Shutter");
    GameObject* closed = GameObject::Create("Closed");
    GameObject* open = GameObject::Create("Open");
    open->transform().SetPosition({0, 4, 12});
    closed->transform().SetPosition({0, 0, 12});
    shutter->transform().SetPosition({0, 0, 12});
    garage->shutter = &shutter->transform();
    garage->startPosition = &closed->transform();
    garage->EndPosition = &open->transform();
    garage->speed = 3;

    Mover("Player", 9.5f, 0);  // not a vehicle: the shutter stays down
    scope.Seconds(1);
    EXPECT_EQ(shutter->transform().position().y, 0);

    GameObject* car = Mover("vehicle_collider", 10, 0);  // parks inside
    scope.Seconds(2);
    EXPECT_GT(shutter->transform().position().y, 3.9f);
    EXPECT_FALSE(garage->isClose);

    car->GetComponent<Rigidbody>()->velocity = {0, 0, 20};  // drives out
    scope.Seconds(2);
    EXPECT_TRUE(garage->isClose);
    EXPECT_LT(shutter->transform().position().y, 0.1f);
}

TEST_F(MissionPropsTest, TheMarkerGoesOnceThePlayerDrivesItsVehicle) {
    GameObject* car = GameObject::Create("Car");
    car->SetActive(false);  // its driver's status is all that matters
    auto* driver = car->AddComponent<TrafficDriver>();
    GameObject* sign = GameObject::Create("Sign");
    sign->AddComponent<SignIndication>()->aiVehicel = driver;
    Ref<GameObject> marker(sign);
    for (VehicleStatus status : {VehicleStatus::EmptyOff, VehicleStatus::AI, VehicleStatus::ChasePlayer}) {
        driver->vehicleStatus = status;
        scope.Frames(2);
        EXPECT_TRUE(marker) << static_cast<int>(status);
    }
    driver->vehicleStatus = VehicleStatus::Player;
    scope.Frames(2);
    EXPECT_FALSE(marker);
}

TEST_F(MissionPropsTest, PauseAndResumeButtonsShowAndHideThePauseDialogue) {
    auto* ui = GameObject::Create("UI")->AddComponent<UIController>();
    GameObject* dialogue = GameObject::Create("PauseDialogue");
    dialogue->SetActive(false);
    ui->pauseDialogue = dialogue;
    struct Step {
        const char* button;
        bool shown;
    } steps[] = {{"Pause", true}, {"Resume", false}, {"Pause", true}};
    for (const Step& s : steps) {
        Input::SetButton(s.button, true);
        scope.Frames(1);
        Input::SetButton(s.button, false);
        scope.Frames(1);
        EXPECT_EQ(dialogue->activeSelf(), s.shown) << s.button;
        // The dialogue holds the play (a click on it is no shot) while it shows.
        EXPECT_EQ(GlobalConstant::isPause, s.shown) << s.button;
    }
}

}  // namespace
