// The taxi passenger on the game's own prefabs: the city's taxi (or another of its cars; its passenger door,
// seat, handle, the "passengerSitPoint" volume and its far-away cleanup) parked on flat ground with a
// navmesh, the passenger a few metres off its passenger side, the traffic manager holding the hero. Every
// frame is one 0.02 s physics step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "city/AIPassenger.h"
#include "effects/DestroySceneObject.h"
#include "platform/anim/Animator.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/packages/TrafficManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "support/GameTest.h"
#include "vehicles/CarComponents.h"

namespace {
using G = GlobalConstant;
using Status = PlayerCarStatus;
// Converts between frames and seconds throughout the tests: 30 frames are 0.6 s, 100 frames are 2
// s.
constexpr float kStep = 0.02f;

// Degrees between a door's local rotation and a yaw about its vertical axis.
float DoorFrom(const Transform& door, float yaw) {
    // The angle has no sign, so it says how far the door is from a given yaw but not on which
    // side. The tests measure from 0 for closed and from -45 for fully open.
    return Quaternion::Angle(door.localRotation(), Quaternion::Euler(0, yaw, 0));
}

class AIPassengerTest : public GameTest {
protected:
    // The car is a parameter so that the same scene can be built around any of the city's cars;
    // tests that do not care get the taxi.
    explicit AIPassengerTest(const std::string& carPrefab = "prefabs/taxi.json") {
        Assets::SetContentRoot(std::string(GP_SOURCE_DIR) + "/content");
        Physics::gravity = {0, -9.81f, 0};
        auto* ground = GameObject::Create("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {80, 1, 80};
        scope.Frames(1);
        NavMesh::BuildFromStaticColliders();

        hero = GameObject::Create("Hero");
        hero->tag = "Player";
        // On the far side of the car from the passenger and well within the car's clean-up
        // distance, so neither his walk nor the parked car is disturbed.
        hero->transform().SetPosition({-4, 0, 0});
        traffic = GameObject::Create("TrafficManager")->AddComponent<TrafficManager>();
        traffic->maxVehicles = traffic->maxHumans = 0;
        // No spawn attempt: each recounts what it spawned, and the taxi here is the test's.
        traffic->vehicleInterval = traffic->humanInterval = traffic->chaseInterval = 1e9f;
        traffic->player = &hero->transform();

        taxi = Object::Instantiate(Prefab{LoadPrefabData(carPrefab), {}});
        taxi->transform().SetPosition({0, 0.3f, 0});
        taxi->GetComponent<TrafficDriver>()->vehicleStatus = VehicleStatus::EmptyOn;
        car = taxi->GetComponent<CarComponents>();
        carBody = taxi->GetComponent<Rigidbody>();
        cleanup = taxi->GetComponent<DestroySceneObject>();

        man = Object::Instantiate(Prefab{LoadPrefabData("prefabs/passenger.json"), {}});
        // A yaw of 270 turns him to face -x, toward the car at the origin.
        man->transform().SetPositionAndRotation({6, 0, 0.5f}, Quaternion::Euler(0, 270, 0));
        passenger = man->GetComponent<AIPassenger>();
        anim = man->GetComponent<Animator>();
        agent = man->GetComponent<NavMeshAgent>();
        capsule = man->GetComponent<CapsuleCollider>();
        body = man->GetComponent<Rigidbody>();
        // The car was placed 0.3 above the ground. Letting it drop first keeps its own movement
        // out of the door and seat measurements.
        scope.Frames(10, kStep);  // the taxi settles on its wheels
    }

    // The pick-up point: the car's passenger door, seat and handle, the flag raised, switched on.
    void PickUp() {
        // The flags, door, seat and handle must be set before the switch-on at the end: enabling
        // is what starts him walking, and the first test reads the walk with no frame in between.
        G::passengerInCar = G::isTagChanged = true;
        passenger->doorPoint = car->door2nd;
        passenger->sitPoint = car->sitPoint2;
        passenger->triggerHandle = car->handleTrigger2;
        passenger->SetEnabled(true);
    }
    float NormalizedTime() const { return anim->GetCurrentAnimatorStateInfo(0).normalizedTime; }
    // Frames until `done` holds, at most `seconds`; whether it came.
    template <class F>
    bool RunUntil(F done, float seconds) {
        // The condition is asked before each frame, so one that already holds costs no time, and
        // once more for the answer. It must therefore still hold when asked twice in a row. A
        // limit of 15 s allows about 750 frames.
        for (int i = 0; i < static_cast<int>(seconds / kStep) && !done(); ++i) scope.Frames(1, kStep);
        return done();
    }
    bool Seated() {
        // The passenger switches himself off once he sits, and that is the signal used here. Call
        // it only after PickUp: before that he is off already and would count as seated.
        return RunUntil([&] { return !passenger->enabled(); }, 30);
    }

    GameObject* hero = nullptr;
    TrafficManager* traffic = nullptr;
    // References rather than plain pointers, because the drop-off test asks whether the two still
    // exist after they have been destroyed.
    Ref<GameObject> taxi, man;
    CarComponents* car = nullptr;
    Rigidbody* carBody = nullptr;
    DestroySceneObject* cleanup = nullptr;
    AIPassenger* passenger = nullptr;
    Animator* anim = nullptr;
    NavMeshAgent* agent = nullptr;
    CapsuleCollider* capsule = nullptr;
    Rigidbody* body = nullptr;
};

// Any of the city's cars the hero may bring to the pick-up.
class AIPassengerCar : public AIPassengerTest, public ::testing::WithParamInterface<std::string> {
protected:
    AIPassengerCar() : AIPassengerTest("prefabs/" + GetParam() + ".json") {}
};

TEST_P(AIPassengerCar, WalksToThePassengerDoorAndGetsInStepByStep) {
    ASSERT_TRUE(car->door2nd && car->sitPoint2 && car->handleTrigger2);
    ASSERT_NE(cleanup, nullptr);
    EXPECT_FALSE(passenger->enabled()) << "waits switched off for his pick-up";
    PickUp();
    EXPECT_TRUE(agent->enabled());
    EXPECT_TRUE(anim->GetBool("walk"));
    EXPECT_FALSE(body->isKinematic);

    // Measured before he moves, so the test can require him to come more than 2 m closer whichever
    // car he walks to.
    const float startGap = Vector3::Distance(man->transform().position(), car->door2nd->position());
    ASSERT_TRUE(RunUntil([&] { return passenger->isStop; }, 15)) << "never reached the passenger door";
    EXPECT_LT(Vector3::Distance(man->transform().position(), car->door2nd->position()), startGap - 2);
    EXPECT_FALSE(anim->GetBool("walk"));

    // Step by step to the seat: the phase in "CarStatus", the door opening from 20 % toward -45.
    Transform& door = *car->door2nd;
    // Starts with the current phase and grows only when the phase changes, so the finished list is
    // the order of the phases, and a skipped or repeated one makes the comparison fail.
    std::vector<Status> seen{passenger->playerCarStatus};
    // -1 stands for a door that has not moved yet, and 180 is the largest angle possible, so the
    // first real reading replaces it.
    float doorMovedAt = -1, closestToOpen = 180;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Phase, animation time and door angle are read before the frame, so `t` is the time
            // at which the door was just about to move. The threshold of 1e-3 keeps rounding from
            // counting as movement.
            const Status before = passenger->playerCarStatus;
            const float t = NormalizedTime();
            const float angle = DoorFrom(door, 0);
            scope.Frames(1, kStep);
            if (before == Status::OpenDoor) {
                if (DoorFrom(door, 0) > angle + 1e-3f && doorMovedAt < 0) doorMovedAt = t;
                closestToOpen = std::min(closestToOpen, DoorFrom(door, -45));
            }
            if (passenger->playerCarStatus != seen.back()) seen.push_back(passenger->playerCarStatus);
            // Idle is left out because the animator value is compared only once getting in has
            // begun.
            if (passenger->playerCarStatus != Status::Idle) {
                EXPECT_EQ(anim->GetFloat("CarStatus"), static_cast<float>(passenger->playerCarStatus));
            }
            return passenger->playerCarStatus == Status::Sit;
        },
        20));
    EXPECT_EQ(seen, (std::vector<Status>{Status::Idle, Status::OpenDoor, Status::inCar, Status::RollDoor,
                                         Status::Sit}));
    EXPECT_GT(doorMovedAt, 0.2f) << "the door waits for 20 % of the opening";
    EXPECT_LT(doorMovedAt, 0.25f);
    EXPECT_LT(closestToOpen, 0.5f) << "the passenger door opens to -45 degrees";

    ASSERT_TRUE(Seated());
    EXPECT_EQ(man->transform().parent(), car->sitPoint2.get());
    EXPECT_LT(Vector3::Distance(man->transform().position(), car->sitPoint2->position()), 1e-3f);
    EXPECT_LT(DoorFrom(door, 0), 0.5f) << "closed behind him";
    // Seated, he is kinematic with his collider and agent off, so he moves with the seat as its
    // child and neither pushes the car nor walks away from it.
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(capsule->enabled());
    EXPECT_FALSE(agent->enabled());
    EXPECT_FALSE(carBody->isKinematic);
    // The car's clean-up distance is raised while it carries him; the drop-off test shows that he
    // puts it back.
    EXPECT_EQ(cleanup->clearDistance, AIPassenger::kCarryingClearDistance);
}

INSTANTIATE_TEST_SUITE_P(Cars, AIPassengerCar, ::testing::Values("taxi", "traffic_car", "van"),
                         [](const auto& info) { return info.param; });

// The drop-off point clears the flag and switches him on; in either order he gets out.
struct DropCase {
    const char* name;
    bool enableFirst;
};
// GoogleTest finds this overload by the argument's type and prints the case by name instead of as
// raw bytes.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class AIPassengerDrop : public AIPassengerTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(AIPassengerDrop, RidesFarWithTheTaxiGetsOutAndGoesThenTheTaxiIsCleanedUpAgain) {
    PickUp();
    ASSERT_TRUE(Seated());
    // A known starting count, so that the clean-up at the end can be seen to take off exactly one:
    // 3 becomes 2.
    traffic->currentVehicles = 3;

    // 400 m is far beyond the usual 150, and 0.6 s gives the clean-up plenty of frames to act if
    // the raised distance did not hold it back.
    hero->transform().SetPosition({400, 0, 0});
    scope.Frames(30, kStep);
    EXPECT_TRUE(taxi && !taxi->destroyPending()) << "a taxi carrying the passenger stays, however far";
    hero->transform().SetPosition({-4, 0, 0});

    // Switched on first, he still sees the flag raised for a moment, as if he were being picked
    // up; the outcome must be the same in both orders.
    if (GetParam().enableFirst) passenger->SetEnabled(true);
    G::passengerInCar = G::isTagChanged = false;
    if (!GetParam().enableFirst) passenger->SetEnabled(true);
    EXPECT_FALSE(agent->enabled()) << "his agent stays off in the car";
    EXPECT_TRUE(anim->applyRootMotion);

    ASSERT_TRUE(RunUntil([&] { return passenger->playerCarStatus == Status::OutCar; }, 5));
    EXPECT_TRUE(passenger->isRun);
    EXPECT_EQ(anim->GetFloat("CarStatus"), 5);
    EXPECT_EQ(cleanup->clearDistance, AIPassenger::kClearDistance);
    // The wait ends at whichever comes first: the next phase, or the car being let go. Finding
    // CloseDoor afterwards proves that the car stayed kinematic through the whole of OutCar.
    EXPECT_TRUE(
        RunUntil([&] { return passenger->playerCarStatus != Status::OutCar || !carBody->isKinematic; }, 5));
    EXPECT_EQ(passenger->playerCarStatus, Status::CloseDoor) << "the car is held while he gets out";

    ASSERT_TRUE(RunUntil([&] { return passenger->isDestroy; }, 5));
    // The removal delay counts from this moment, so the time is noted before any further frame
    // runs.
    const float doorStartedClosing = Time::time;
    EXPECT_FALSE(carBody->isKinematic);
    EXPECT_EQ(man->transform().parent(), nullptr);
    EXPECT_NEAR(man->transform().position().y, 0, 0.05f) << "he steps out onto the street, not into it";
    EXPECT_TRUE(capsule->enabled());
    EXPECT_TRUE(body->isKinematic);
    // Let go, the car drives off: nothing stops it again.
    carBody->velocity = {0, 0, 6};
    scope.Frames(5, kStep);
    EXPECT_GT(carBody->velocity.magnitude(), 3);

    // Runs to 0.2 s before the 10 s are up. He must still be there; the 20 frames after that (0.4
    // s) carry the clock past the mark, and he must be gone.
    RunUntil([&] { return Time::time >= doorStartedClosing + AIPassenger::kRemoveDelay - 0.2f; }, 11);
    EXPECT_TRUE(man && !man->destroyPending()) << "still there before 10 s";
    EXPECT_LT(DoorFrom(*car->door2nd, 0), 0.5f) << "closed behind him";
    scope.Frames(20, kStep);
    EXPECT_FALSE(man) << "gone 10 s after the door started closing";

    // The car is stopped so that the distance to the hero depends only on where the hero is put
    // next.
    carBody->velocity = Vector3::zero();
    hero->transform().SetPosition({400, 0, 0});
    scope.Frames(2, kStep);
    EXPECT_FALSE(taxi) << "without its passenger the taxi is cleaned up beyond 150 again";
    EXPECT_EQ(traffic->currentVehicles, 2);
}

INSTANTIATE_TEST_SUITE_P(Order, AIPassengerDrop,
                         ::testing::Values(DropCase{"FlagClearedFirst", false},
                                           DropCase{"SwitchedOnFirst", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AIPassengerTest, WithoutADoorPointHeDoesNothing) {
    // The flag alone says he should be picked up, but no door, seat or handle is given, so he must
    // neither walk nor get in.
    G::passengerInCar = true;
    passenger->SetEnabled(true);
    // Standing in the taxi's passenger volume, his door never given.
    man->transform().SetPosition(taxi->transform().Find("PassengerSitPoint")->position());
    scope.Frames(1, kStep);  // his agent puts him on the walkable surface
    // The reference position is taken after that first frame, so the agent's correction onto the
    // mesh does not count as movement.
    const Vector3 at = man->transform().position();
    scope.Frames(100, kStep);
    EXPECT_FALSE(passenger->isStop);
    EXPECT_EQ(passenger->playerCarStatus, Status::Idle);
    EXPECT_EQ(man->transform().parent(), nullptr);
    EXPECT_LT(Vector3::Distance(man->transform().position(), at), 0.05f);
    EXPECT_LT(DoorFrom(*car->door2nd, 0), 1e-3f);
}

}  // namespace
