// The showroom's cars and buy markers, a hand-placed traffic car put on its lane, and the police
// officer riding in a car who shoots at a hero close by.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/packages/RoadNode.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/packages/VehicleController.h"
#include "platform/physics/Physics.h"
#include "state/Data.h"
#include "support/DrivingRig.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"
#include "vehicles/AutoRunCar.h"
#include "vehicles/CarActivationController.h"
#include "vehicles/PoliceManHandlerInCar.h"
#include "weapons/WeaponController.h"
#include "weapons/WeaponLauncher.h"

namespace {
using G = GlobalConstant;

// ---- the showroom ------------------------------------------------------------------------------

class ShowroomTest : public GameTest {
protected:
    // Three showroom cars, inactive until the controller shows them, each with its handle holder and
    // buy marker.
    CarActivationController& MakeShowroom() {
        // The lists are filled after the component is added but before any frame runs, so a test
        // can still change them or the purchased list before the controller first updates.
        showroom = GameObject::Create("Showroom")->AddComponent<CarActivationController>();
        // The three lists run in parallel: index i names the same car, its handle holder and its
        // marker, and it is also the number used in the purchased list.
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i);
            GameObject* car = GameObject::Create("ShowroomCar" + n);
            GameObject* handle = GameObject::Create("Handle" + n);
            handle->transform().SetParent(&car->transform(), false);
            car->SetActive(false);
            showroom->AllCars.push_back(car);
            showroom->triggerHandler.push_back(handle);
            showroom->ParticleBuy.push_back(GameObject::Create("BuyMarker" + n));
        }
        return *showroom;
    }
    // Exactly one of handle and marker must be on for each car. activeSelf reads the object's own
    // flag, so the handle can be checked while its parent car is still inactive.
    void ExpectOwned(const std::vector<bool>& owned) {
        for (size_t i = 0; i < owned.size(); ++i) {
            EXPECT_EQ(showroom->triggerHandler[i]->activeSelf(), owned[i])
                << "car " << i << " can be entered";
            EXPECT_EQ(showroom->ParticleBuy[i]->activeSelf(), !owned[i])
                << "car " << i << " shows its marker";
        }
    }
    // Null until MakeShowroom runs, which therefore has to come before ExpectOwned.
    CarActivationController* showroom = nullptr;
};

// The purchased list holds car indexes, while owned holds one expected flag per car: {1} gives
// {false, true, false}.
struct OwnedCase {
    const char* name;
    std::vector<int> purchased;
    std::vector<bool> owned;
};

class ShowroomOwned : public ShowroomTest, public ::testing::WithParamInterface<OwnedCase> {};

// The list is set before the first frame, since a later purchase is not taken up until
// ShowBuyPoint is called.
TEST_P(ShowroomOwned, OwnedCarsOpenAndTheOthersShowTheirMarker) {
    Data::SetPurchasedCarList(GetParam().purchased);
    MakeShowroom();
    scope.Frames(1);
    ExpectOwned(GetParam().owned);
}

// {2, 0} shows that the order of purchase does not matter, and {7} that an index past the last
// car, 2, opens nothing.
INSTANTIATE_TEST_SUITE_P(Lists, ShowroomOwned,
                         ::testing::Values(OwnedCase{"NoneOwned", {}, {false, false, false}},
                                           OwnedCase{"SecondOwned", {1}, {false, true, false}},
                                           OwnedCase{"FirstAndLast", {2, 0}, {true, false, true}},
                                           OwnedCase{"IndexBeyondTheShowroom", {7}, {false, false, false}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShowroomTest, ABoughtCarOpensOnTheNextShowBuyPoint) {
    MakeShowroom();
    scope.Frames(1);
    Data::SetPurchasedCarList({1});
    scope.Frames(1);
    ExpectOwned({false, false, false});  // until asked again
    // The call acts at once: the handles and markers are checked with no frame in between.
    CarActivationControllerCalls::ShowBuyPoint(*showroom);
    ExpectOwned({false, true, false});
    EXPECT_EQ(showroom->purchasedCarList, std::vector<int>{1});
}

// The checks at 3.9 s and about 4.1 s sit on either side of the four seconds, so cars shown too
// early fail as well as cars shown too late.
TEST_F(ShowroomTest, TheCarsAppearFourSecondsAfterTheStart) {
    MakeShowroom();
    scope.Seconds(3.9f);
    for (auto& car : showroom->AllCars) EXPECT_FALSE(car->activeSelf());
    scope.Seconds(0.2f);
    for (auto& car : showroom->AllCars) EXPECT_TRUE(car->activeSelf());
}

// Car 2 is owned but has no marker once the last one is removed. Its handle must open all the
// same, and the mismatch must be reported.
TEST_F(ShowroomTest, ShortMarkerListIsSaidAndTheCarsStillOpen) {
    ExpectErrors expected{"3 handle triggers but 2 buy markers"};
    Data::SetPurchasedCarList({2});
    MakeShowroom();
    showroom->ParticleBuy.pop_back();
    scope.Frames(1);
    EXPECT_FALSE(showroom->triggerHandler[0]->activeSelf());
    EXPECT_TRUE(showroom->triggerHandler[2]->activeSelf());
}

// ShowBuyPoint accepts other behaviours too, so one whose object has no showroom controller must
// give an error message.
TEST_F(ShowroomTest, ShowBuyPointOnAnotherBehaviourIsSaid) {
    ExpectErrors expected{"holds no CarActivationController"};
    GameObject* other = GameObject::Create("NotAShowroom");
    CarActivationControllerCalls::ShowBuyPoint(*other->AddComponent<AutoRunCar>());
}

// ---- a hand-placed car put on its lane ---------------------------------------------------------

class AutoRunCarTest : public GameTest {
protected:
    AutoRunCarTest() {
        Physics::gravity = {0, -9.81f, 0};
        testcar::Ground();
        // A straight road along +z: A -> B -> C -> D, 25 m apart.
        for (int i = 0; i < 4; ++i) {
            GameObject* n = GameObject::Create(std::string("Node") + static_cast<char>('A' + i));
            n->transform().SetPosition({0, 0, 25.0f * i});
            nodes.push_back(n->AddComponent<RoadNode>());
        }
        // The links need a second pass because nextNode points to a node created later in the
        // first one. A keeps no previous node and D no next one.
        for (int i = 0; i < 4; ++i) {
            if (i > 0) nodes[i]->previousNode = nodes[i - 1];
            if (i < 3) nodes[i]->nextNode = nodes[i + 1];
        }
    }
    std::vector<RoadNode*> nodes;
};

// The car starts at C (z = 50) and the Left lane leads to B (z = 25), so it must face and drive
// along -z.
TEST_F(AutoRunCarTest, StartsOnTheLeftLaneFacingThePreviousNodeAndDrivesThatWay) {
    RoadNode& start = *nodes[2];
    VehicleController* vc = testcar::Car("ParkedCar", start.transform().position(), 0);
    auto* ai = vc->gameObject().AddComponent<TrafficDriver>();
    ai->carControl = vc;
    ai->isAutoCar = true;
    // A state other than the expected one, so that finding "NextPoint" later proves the placing
    // changed it.
    ai->aiState = "Parked";
    auto* place = vc->gameObject().AddComponent<AutoRunCar>();
    place->CurrentNode = &start;
    const Vector3 placed = vc->transform().position();
    scope.Frames(1, 0.02f);

    EXPECT_EQ(ai->lane, WayMove::Left);
    EXPECT_EQ(ai->aiState, "NextPoint");
    EXPECT_EQ(ai->currentNode.get(), &start);
    EXPECT_EQ(ai->nextNode.get(), nodes[1]) << "the Left lane drives toward the previous node";
    const Vector3 fwd = vc->transform().forward();
    EXPECT_NEAR(fwd.z, -1, 1e-3f);
    const Vector3 lane = start.LanePoint(WayMove::Left);
    EXPECT_NEAR(vc->transform().position().x, lane.x, 0.05f) << "a lane width to its own right";
    // Only x moves to the lane; the car keeps its place along the road.
    EXPECT_NEAR(vc->transform().position().z, placed.z, 0.05f);

    // It drives off along its lane, never turning round toward the node behind it.
    scope.Seconds(4, 0.02f);
    EXPECT_LT(vc->transform().position().z, placed.z - 5);
    EXPECT_NEAR(vc->transform().position().x, lane.x, 1.0f);
    EXPECT_LT(vc->transform().forward().z, -0.9f);
}

// With no node there is no lane to find, so neither the driver's lane nor the car's position may
// change.
TEST_F(AutoRunCarTest, WithoutItsNodeTheCarStaysAndItIsSaid) {
    ExpectErrors expected{"AutoRunCar on 'Lost': no CurrentNode"};
    GameObject* car = GameObject::Create("Lost");
    car->transform().SetPosition({5, 0, 5});
    auto* ai = car->AddComponent<TrafficDriver>();
    ai->vehicleStatus = VehicleStatus::EmptyOff;
    car->AddComponent<AutoRunCar>();
    scope.Frames(1);
    EXPECT_EQ(ai->lane, WayMove::Right);
    EXPECT_NEAR(car->transform().position().x, 5, 1e-4f);
}

// ---- the police officer in a car ---------------------------------------------------------------

struct OfficerCase {
    const char* name;
    Vector3 hero;  // the officer sits at the origin
    bool gameOver;
    bool shoots;
};

class PoliceInCar : public GameTest, public ::testing::WithParamInterface<OfficerCase> {};

// Twelve frames hold four checks at one in three. Each frame compares the officer's rotation
// before and after, so a turn without a shot is caught.
TEST_P(PoliceInCar, ChecksEveryThirdFrameAndTurnsOnlyAboutTheVertical) {
    const OfficerCase& c = GetParam();
    G::isGameOver = c.gameOver;
    GameObject* heroObj = GameObject::Create("Hero");
    heroObj->tag = "Player";
    heroObj->transform().SetPosition(c.hero);
    GameObject* car = GameObject::Create("PoliceCar");
    // The car is turned so that the officer starts at a world heading of 90 degrees; aiming in the
    // car's local space would give a wrong angle below.
    car->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject* officer = GameObject::Create("Officer");
    officer->transform().SetParent(&car->transform(), false);
    GameObject* gun = GameObject::Create("Gun");
    gun->transform().SetParent(&officer->transform(), false);
    gun->AddComponent<WeaponLauncher>()->isAIWeapon = true;
    auto* weapons = officer->AddComponent<WeaponController>();
    auto* police = officer->AddComponent<PoliceManHandlerInCar>();
    police->weaponController = weapons;

    std::vector<int> shotFrames;
    // Shots are counted through the "shoot" log line, with the frame each came in. The listener
    // captures shotFrames by reference, so it must be removed before the test returns.
    const int token = Debug::AddListener([&](LogType, std::string_view line) {
        if (line == "shoot") shotFrames.push_back(Time::frameCount);
    });
    for (int i = 0; i < 12; ++i) {
        const Quaternion before = officer->transform().rotation();
        const size_t shotsBefore = shotFrames.size();
        scope.Frames(1);
        const bool shot = shotFrames.size() > shotsBefore;
        if (!shot) {
            EXPECT_LT(Quaternion::Angle(before, officer->transform().rotation()), 1e-3f)
                << "turns only as he shoots";
        }
    }
    Debug::RemoveListener(token);

    if (!c.shoots) {
        EXPECT_TRUE(shotFrames.empty());
        return;
    }
    // Without this the loops below would pass on an empty list.
    ASSERT_FALSE(shotFrames.empty());
    for (int frame : shotFrames) EXPECT_EQ(frame % 3, 0) << "frame " << frame;
    // The gap of exactly three also shows that no check was missed while the hero stayed in range.
    for (size_t i = 1; i < shotFrames.size(); ++i) EXPECT_EQ(shotFrames[i] - shotFrames[i - 1], 3);
    // The distance includes height: for the hero at (3, 4, 4) it is the root of 41, about 6.4.
    EXPECT_NEAR(police->dist, c.hero.magnitude(), 1e-3f);
    const Vector3 e = officer->transform().eulerAngles();
    EXPECT_NEAR(std::fmod(e.x + 360, 360), 0, 1e-3f) << "never tilts";
    EXPECT_NEAR(std::fmod(e.z + 360, 360), 0, 1e-3f);
    // The heading comes from x and z alone, in degrees from 0 to 360: (-6, 0, 8) gives -36.87,
    // which becomes 323.13.
    EXPECT_NEAR(e.y, std::atan2(c.hero.x, c.hero.z) * 57.29578f + (c.hero.x < 0 ? 360 : 0), 0.05f);
}

// The range ends at ten units inclusive: (-6, 0, 8) is exactly 10 away and is shot at, (6, 0, 8.1)
// is about 10.08 away and is not. In the last case he is only 5 away, so the game being over is
// what stops the shots.
INSTANTIATE_TEST_SUITE_P(Cases, PoliceInCar,
                         ::testing::Values(OfficerCase{"HeroCloseAndAbove", {3, 4, 4}, false, true},
                                           OfficerCase{"HeroAtTenUnits", {-6, 0, 8}, false, true},
                                           OfficerCase{"HeroJustBeyond", {6, 0, 8.1f}, false, false},
                                           OfficerCase{"GameOver", {3, 0, 4}, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
