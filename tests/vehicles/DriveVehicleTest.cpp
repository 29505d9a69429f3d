// Getting in and out of cars and bikes in a small scene: flat ground tagged "ground", a hero with the
// character mover and a controller whose vehicle phases last exactly 1 s each, a parked car (or bike)
// with its handle trigger, door, seat and optionally an AI driver, the vehicle input manager and the
// traffic manager holding the follow camera and a stand-in for the player camera. Every frame is one
// 0.02 s physics step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/packages/BikeController.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/packages/TrafficManager.h"
#include "platform/packages/VehicleCamera.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "state/Data.h"
#include "support/DrivingRig.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"
#include "support/HeroRig.h"
#include "vehicles/BikeComponents.h"
#include "vehicles/CarComponents.h"
#include "vehicles/DriveVehicle.h"
#include "vehicles/DrivingTouchPedals.h"
#include "weapons/BallThrowContoller.h"

// Stands in for the player camera behaviour the traffic manager holds.
class CameraStandIn : public Behaviour {
    // It has no behaviour of its own; the tests only read whether it is enabled.
    GP_OBJECT(CameraStandIn, Behaviour)
};
GP_REGISTER(CameraStandIn)

namespace {
using G = GlobalConstant;
constexpr float kStep = 0.02f;

// The hero's vehicle states, every phase 1 s long, with the transitions of the game's controller.
std::shared_ptr<AnimatorController> PhaseController() {
    using nlohmann::json;
    json states = json::array({{{"name", "Grounded"}, {"length", 1.0}, {"loop", true}},
                               {{"name", "Bike Fall"}, {"length", 1.0}, {"loop", false}}});
    json transitions = json::array();
    // Chains the states in order: names[i] follows names[i - 1] when the status equals i + 1, so
    // CarStatus 2 leads from "Drive Car" to "Car In" and 6 leads to "Car Close Door". The first
    // name gets no transition into it. Those steps blend for 0 s, so a new phase replaces the old
    // one at once.
    auto phases = [&](const std::string& status, const std::string& exitBool, std::vector<std::string> names,
                      int looping) {
        for (size_t i = 0; i < names.size(); ++i) {
            // `looping` is the index of the seated state, 3 for "Car Sit" and 1 for "Bike Sit";
            // the other phases play once.
            states.push_back({{"name", names[i]}, {"length", 1.0}, {"loop", static_cast<int>(i) == looping}});
            if (i > 0)
                transitions.push_back(
                    {{"from", names[i - 1]},
                     {"to", names[i]},
                     {"duration", 0},
                     {"conditions", json::array({{{"parameter", status},
                                                  {"mode", "Equals"},
                                                  {"threshold", static_cast<float>(i + 1)}}})}});
            // Every phase falls back to Grounded when the exit flag is lowered, so a sequence can
            // end from wherever it stands.
            transitions.push_back(
                {{"from", names[i]},
                 {"to", "Grounded"},
                 {"duration", 0.2},
                 {"conditions", json::array({{{"parameter", exitBool}, {"mode", "IfNot"}}})}});
        }
    };
    phases("CarStatus", "DriveCar",
           {"Drive Car", "Car In", "Car Roll Door", "Car Sit", "Car Out", "Car Close Door"}, 3);
    phases("BikeStatus", "DriveBike", {"Drive Bike", "Bike Sit", "Bike Getting Off"}, 1);
    // Being thrown off can interrupt whichever state is playing.
    transitions.push_back({{"from", "Any"},
                           {"to", "Bike Fall"},
                           {"duration", 0.1},
                           {"conditions", json::array({{{"parameter", "BikeHit"}, {"mode", "If"}}})}});
    json params = json::array();
    for (const char* f : {"CarStatus", "BikeStatus"}) params.push_back({{"name", f}, {"type", "float"}});
    // hitGround drives no transition here; it is declared because the thrown-off tests read it
    // back.
    for (const char* b : {"DriveCar", "DriveBike", "BikeHit", "hitGround"})
        params.push_back({{"name", b}, {"type", "bool"}});
    json c = {{"parameters", params},
              {"layers", json::array({{{"name", "Base Layer"},
                                       {"defaultState", "Grounded"},
                                       {"states", states},
                                       {"transitions", transitions}}})}};
    return AnimatorController::FromJson(c, "vehicle phases");
}

// Degrees about the vertical axis: 0 faces +z and 90 faces +x.
float Yaw(const Quaternion& q) {
    Vector3 f = q * Vector3::forward();
    return std::atan2(f.x, f.z) * 57.29578f;
}

// Degrees the door stands open about its vertical axis.
float DoorAngle(const Transform& door) {
    // The angle has no sign, so it tells how far the door is open but not to which side. It
    // assumes a shut door has no local rotation, as MakeCar builds it.
    return Quaternion::Angle(door.localRotation(), Quaternion::identity());
}

// The constructor builds what every case shares: ground, input manager, get-in button, traffic
// manager and cameras. A test adds MakeCar or MakeBike, then MakeHero at the handle, and drives
// the scene with HoldF, Steps and RunUntil.
class DriveVehicleTest : public GameTest {
protected:
    DriveVehicleTest() {
        Physics::gravity = {0, -9.81f, 0};
        // Mode 1 is keyboard control and 2 is touch. The value is static and outlives a test, so
        // the destructor sets it back.
        VehicleInputManager::controlMode = 1;
        ground = testcar::Ground();
        ground->tag = "ground";
        controller = PhaseController();

        GameObject* managerObj = GameObject::Create("VehicleInputManager");
        getIn = GameObject::Create("GetInButton");
        getIn->SetActive(false);
        inputs = managerObj->AddComponent<VehicleInputManager>();
        inputs->getInButton = getIn;

        GameObject* trafficObj = GameObject::Create("TrafficManager");
        traffic = trafficObj->AddComponent<TrafficManager>();
        // With both limits at zero the manager adds no traffic or walkers of its own; it is here
        // for the cameras it holds.
        traffic->maxVehicles = traffic->maxHumans = 0;
        follow = GameObject::Create("VehicleCamera")->AddComponent<VehicleCamera>();
        // The follow camera starts off and the player's on, so the exchange on entering a vehicle
        // can be seen.
        follow->SetEnabled(false);
        playerCamera = GameObject::Create("Main Camera")->AddComponent<CameraStandIn>();
        traffic->vehicleCamera = follow;
        traffic->playerCamera = playerCamera;
    }
    ~DriveVehicleTest() override {
        VehicleInputManager::controlMode = 1;
        Input::SetKey(KeyCode::F, false);
    }

    // The hero standing at `at`, facing +z.
    DriveVehicle& MakeHero(const Vector3& at) {
        // The namespace is needed: inside this class the plain name finds the fixture's own
        // MakeHero.
        rigs::Hero h = rigs::MakeHero("Hero", at);
        hero = h.go;
        hero->layer = 10;
        body = h.body;
        body->constraints = RigidbodyConstraints::FreezeRotation;
        anim = hero->AddComponent<Animator>();
        // The animator is given a plain pointer, while the fixture's shared pointer keeps the
        // controller alive.
        anim->SetController(controller.get());
        drive = hero->AddComponent<DriveVehicle>();
        // The driving code switches exactly these parts off and on as the hero gets in and out.
        drive->characterComponents.rigidbody = h.body;
        drive->characterComponents.collider = h.capsule;
        drive->characterComponents.thirdPersonCharacter = h.mover;
        return *drive;
    }

    GameObject* Child(Transform& parent, const std::string& name, const Vector3& local,
                      const Quaternion& rot = Quaternion::identity()) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetParent(&parent, false);
        go->transform().SetLocalPosition(local);
        go->transform().SetLocalRotation(rot);
        return go;
    }

    GameObject* Handle(Transform& vehicle, const Vector3& local,
                       const Quaternion& rot = Quaternion::identity()) {
        GameObject* handle = Child(vehicle, "HandleTrigger", local, rot);
        handle->tag = "HandleTrigger";
        handle->layer = 18;
        auto* box = handle->AddComponent<BoxCollider>();
        box->isTrigger = true;
        // Half the height of 1.8, so the volume begins at the handle's origin and rises from
        // there, matching a hero whose feet are at his origin.
        box->center = {0, 0.9f, 0};
        box->size = {0.8f, 1.8f, 0.8f};
        return handle;
    }

    // A parked car at the origin (yaw degrees), its driver-side handle on the left.
    CarComponents& MakeCar(float yaw = 0, bool withDriver = false) {
        VehicleController* vc = testcar::Car("Car", Vector3::zero(), yaw);
        carObj = &vc->gameObject();
        Transform& t = carObj->transform();
        auto* td = carObj->AddComponent<TrafficDriver>();
        // Empty and off, so the car stands parked. The status changes once the hero takes the
        // wheel.
        td->vehicleStatus = VehicleStatus::EmptyOff;
        td->carControl = vc;
        driverAI = td;
        vc->openDoorSound = Child(t, "DoorSound", {})->AddComponent<AudioSource>();
        vc->closeDoorSound = Child(t, "DoorCloseSound", {})->AddComponent<AudioSource>();
        vc->openDoorSound->clip = vc->closeDoorSound->clip = doorClip.get();
        car = carObj->AddComponent<CarComponents>();
        // A hero placed at x = -1.35, z = 0.2 stands in this volume when the car has no yaw.
        car->handleTrigger = &Handle(t, {-1.35f, -0.3f, 0.2f})->transform();
        car->door = &Child(t, "Door", {-0.9f, 0.6f, 0.9f})->transform();
        car->sitPoint = &Child(t, "Seat", {-0.4f, 0.3f, -0.1f})->transform();
        if (withDriver) {
            GameObject* d = Child(*car->sitPoint, "Driver", {});
            auto* db = d->AddComponent<Rigidbody>();
            // Held by the seat and without collision until he is thrown out, which reverses both.
            db->isKinematic = true;
            db->mass = 60;
            auto* dc = d->AddComponent<BoxCollider>();
            dc->size = {0.4f, 1.2f, 0.3f};
            dc->center = {0, 0.6f, 0};
            dc->SetEnabled(false);
            d->layer = 19;
            d->AddComponent<AudioSource>();
            // Handed over last, once his body, collider and voice are all in place.
            car->driver = &d->transform();
        }
        return *car;
    }

    // A parked bike at the origin, its handle on the left.
    BikeComponents& MakeBike() {
        bikeObj = GameObject::Create("Bike");
        bikeObj->tag = "Vehicle";
        bikeObj->layer = 16;
        Transform& t = bikeObj->transform();
        t.SetPosition({0, 0.4f, 0});
        auto* rb = bikeObj->AddComponent<Rigidbody>();
        rb->mass = 200;
        rb->isKinematic = true;  // parked on its stand
        auto* box = bikeObj->AddComponent<BoxCollider>();
        box->size = {0.5f, 0.6f, 1.8f};
        auto* td = bikeObj->AddComponent<TrafficDriver>();
        td->vehicleStatus = VehicleStatus::EmptyOff;
        td->isBike = true;
        driverAI = td;
        bike = bikeObj->AddComponent<BikeComponents>();
        // The bike's root is 0.4 above the ground, so -0.4 puts the handle at ground level.
        bike->handleTrigger = &Handle(t, {-1.0f, -0.4f, 0})->transform();
        bike->sitPoint = &Child(t, "Seat", {0, 0.3f, -0.1f})->transform();
        return *bike;
    }

    void Steps(int n) { scope.Frames(n, kStep); }
    // Frames until `done` (at most `limit`); true when it came.
    bool RunUntil(const std::function<bool()>& done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Steps(1);
        }
        return done();
    }
    // Every phase lasts 1 s, so this is also the seconds spent in the phase. It runs past 1 when a
    // phase repeats or outlasts its length.
    float Normalized() const { return anim->GetCurrentAnimatorStateInfo(0).normalizedTime; }
    void HoldF(bool held) { Input::SetKey(KeyCode::F, held); }

    // Into the car: F held until the sequence starts, then released; runs until seated.
    void EnterCar() {
        // F has to be released before the hero is seated, because F held in the Sit state makes
        // him get out again. A failed ASSERT in here ends only this helper, not the test that
        // called it.
        HoldF(true);
        ASSERT_TRUE(RunUntil([&] { return drive->gettingOnCar; }, 50));
        HoldF(false);
        ASSERT_TRUE(RunUntil([&] { return drive->playerCarStatus == PlayerCarStatus::Sit; }));
        // Two more frames let the seated state switch the camera, tag and traffic status that
        // callers check next.
        Steps(2);
    }

    GameObject* ground = nullptr;
    std::shared_ptr<AnimatorController> controller;
    std::shared_ptr<AudioClip> doorClip = std::make_shared<AudioClip>();
    GameObject* getIn = nullptr;
    VehicleInputManager* inputs = nullptr;
    TrafficManager* traffic = nullptr;
    VehicleCamera* follow = nullptr;
    CameraStandIn* playerCamera = nullptr;
    GameObject* hero = nullptr;
    Rigidbody* body = nullptr;
    Animator* anim = nullptr;
    DriveVehicle* drive = nullptr;
    GameObject* carObj = nullptr;
    GameObject* bikeObj = nullptr;
    CarComponents* car = nullptr;
    BikeComponents* bike = nullptr;
    // Belongs to whichever vehicle was made last, car or bike.
    TrafficDriver* driverAI = nullptr;
};

// ---- handle detection ----------------------------------------------------------------------------

struct RequestCase {
    const char* name;
    // The VehicleInputManager control mode: 1 for keyboard, 2 for touch.
    int mode;
    bool keyF;
    bool drivingRequest;
    bool starts;
};

class EnterRequestTest : public DriveVehicleTest, public ::testing::WithParamInterface<RequestCase> {};

// Keyboard mode listens only to F and touch mode only to drivingRequest, so each case also shows
// that the other mode's signal is ignored.
TEST_P(EnterRequestTest, StartsOnTheStepItHoldsInTheHandle) {
    const RequestCase& c = GetParam();
    MakeCar();
    MakeHero({-1.35f, 0, 0.2f});
    Steps(10);  // settled in the handle's volume
    EXPECT_TRUE(getIn->activeSelf()) << "the get-in button shows at the handle";
    EXPECT_FALSE(drive->gettingOnCar);

    VehicleInputManager::controlMode = c.mode;
    inputs->drivingRequest = c.drivingRequest;
    HoldF(c.keyF);
    // A single step must be enough, for the start as well as for the button's change.
    Steps(1);
    EXPECT_EQ(drive->gettingOnCar, c.starts);
    EXPECT_FALSE(drive->gettingOnBike);
    EXPECT_EQ(getIn->activeSelf(), !c.starts) << "hidden at once when entering starts";
    if (c.starts) {
        // The sequence has taken its references from the car whose handle was touched, and the
        // first step has already parented the hero to the seat.
        EXPECT_EQ(drive->carComponents.get(), car);
        EXPECT_EQ(drive->sitPoint.get(), car->sitPoint.get());
        EXPECT_TRUE(G::inCar);
        EXPECT_FALSE(G::isOnBike);
        EXPECT_EQ(hero->transform().parent(), car->sitPoint.get()) << "the first step of the sequence ran";
        EXPECT_TRUE(body->isKinematic);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EnterRequestTest,
                         ::testing::Values(RequestCase{"KeyboardF", 1, true, false, true},
                                           RequestCase{"KeyboardWithoutF", 1, false, true, false},
                                           RequestCase{"TouchRequestRaised", 2, false, true, true},
                                           RequestCase{"TouchFIgnored", 2, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriveVehicleTest, LeavingTheHandleHidesTheButton) {
    MakeCar();
    MakeHero({-1.35f, 0, 0.2f});
    Steps(5);
    ASSERT_TRUE(getIn->activeSelf());
    // Moved by hand out of the volume; the physics steps that follow notice the exit.
    hero->transform().SetPosition({-6, 0, 0.2f});
    Steps(3);
    EXPECT_FALSE(getIn->activeSelf());
}

TEST_F(DriveVehicleTest, AHandleOnNeitherACarNorABikeStartsNothing) {
    GameObject* post = GameObject::Create("Post");
    // The post carries a valid handle trigger, so the button appears, but there are no
    // CarComponents or BikeComponents to get into.
    Handle(post->transform(), {0, 0, 0});
    MakeHero({0, 0, 0});
    Steps(5);
    HoldF(true);
    Steps(3);
    EXPECT_FALSE(drive->gettingOnCar);
    EXPECT_FALSE(drive->gettingOnBike);
    EXPECT_TRUE(getIn->activeSelf()) << "the get-in button stays shown";
    EXPECT_TRUE(G::inCar) << "no bike flag on the root: taken as a car";
}

TEST_F(DriveVehicleTest, ACarWithoutItsSeatIsSaidOnceAndNotEntered) {
    // Declares the message as expected; an undeclared error line fails a test.
    ExpectErrors expected{"has no handleTrigger or sitPoint"};
    MakeCar();
    car->sitPoint = nullptr;
    MakeHero({-1.35f, 0, 0.2f});
    Steps(5);
    HoldF(true);
    // F stays held for 20 steps, so the count of one below shows that the error is not repeated on
    // each step.
    Steps(20);
    EXPECT_FALSE(drive->gettingOnCar);
    EXPECT_EQ(expected.Count("has no handleTrigger or sitPoint"), 1);
    EXPECT_FALSE(body->isKinematic);
}

// ---- the car sequence ------------------------------------------------------------------------------

TEST_F(DriveVehicleTest, DoorOpensPastSixtyPercentAtThreeHundredDegreesASecond) {
    MakeCar();
    MakeHero({-1.35f, 0, 0.2f});
    Steps(5);
    HoldF(true);
    ASSERT_TRUE(RunUntil([&] { return drive->playerCarStatus == PlayerCarStatus::OpenDoor; }));
    HoldF(false);
    float last = DoorAngle(*car->door);
    EXPECT_EQ(last, 0);
    bool opened = false;
    // The animation time is read before the step and the angle after it, so each angle is compared
    // with the time at which that step began.
    while (drive->playerCarStatus == PlayerCarStatus::OpenDoor) {
        const float t = Normalized();
        Steps(1);
        const float angle = DoorAngle(*car->door);
        if (t <= 0.6f) {
            EXPECT_EQ(angle, last) << "still shut at " << t;
        }
        // 300 degrees a second is at most 6 degrees in a 0.02 s step. At that rate the 45 degree
        // stop takes 8 steps, or 0.16 s, of the 0.4 s left after 60 %.
        EXPECT_LE(angle - last, 300 * kStep + 1e-3f) << "at " << t;
        opened = opened || angle > last;
        last = angle;
    }
    EXPECT_TRUE(opened);
    EXPECT_NEAR(last, 45, 0.01f) << "0.4 s at 300 degrees a second reaches the stop";
    EXPECT_TRUE(G::isOnVehicle);
    // Opened outward: the rear edge of the driver's door swings to the left of the car.
    EXPECT_LT((car->door->rotation() * Vector3::back()).x, -0.5f);
}

TEST_F(DriveVehicleTest, TheCarIsDrivenSeatedAndLeftThroughEveryPhase) {
    // A turned car shows that the seat, handle and heading follow the vehicle and not the world's
    // axes.
    MakeCar(30);
    MakeHero({-1.35f, 0, 0.2f});
    Steps(20);
    // With the car turned, the handle is no longer where the hero was made, so he is moved to its
    // real position, slightly raised.
    hero->transform().SetPosition(car->handleTrigger->position() + Vector3(0, 0.05f, 0));
    EnterCar();

    // Seated means parented to the seat and exactly on it, with the door shut, the follow camera
    // on the car's root and the tag changed to P_Vehicle.
    EXPECT_EQ(hero->transform().parent(), car->sitPoint.get());
    EXPECT_TRUE((hero->transform().position() - car->sitPoint->position()).magnitude() < 1e-3f);
    EXPECT_LT(DoorAngle(*car->door), 1e-3f) << "closed again";
    EXPECT_EQ(driverAI->vehicleStatus, VehicleStatus::Player);
    EXPECT_TRUE(follow->enabled());
    EXPECT_FALSE(playerCamera->enabled());
    EXPECT_EQ(follow->target.get(), &carObj->transform());
    EXPECT_EQ(carObj->tag, "P_Vehicle");
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, "Car Sit");
    EXPECT_FALSE(car->driving);

    // Leaving: F held on any frame of Sit.
    HoldF(true);
    Steps(1);
    HoldF(false);
    // The wheel is given up on the first step of leaving, well before the hero is out: the status
    // is EmptyOn and the tag is back at once.
    EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::OutCar);
    EXPECT_EQ(driverAI->vehicleStatus, VehicleStatus::EmptyOn);
    EXPECT_EQ(carObj->tag, "Vehicle");

    // The door opens only between 10 % and 30 % of the get-out animation.
    float last = DoorAngle(*car->door);
    // The angle may change only in steps that begin after 10 % and no later than 30 %, so the full
    // 45 degrees must be reached inside that window.
    while (drive->playerCarStatus == PlayerCarStatus::OutCar) {
        const float t = Normalized();
        Steps(1);
        const float angle = DoorAngle(*car->door);
        if (t <= 0.1f || t > 0.3f) {
            EXPECT_NEAR(angle, last, 1e-4f) << "at " << t;
        }
        last = angle;
    }
    EXPECT_NEAR(last, 45, 0.01f);
    // gettingOnCar falls at the very end of the sequence. From then on the hero has his body,
    // collider and camera back and no parent.
    ASSERT_TRUE(RunUntil([&] { return !drive->gettingOnCar; }));
    EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::Idle);
    EXPECT_EQ(hero->transform().parent(), nullptr);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(drive->characterComponents.collider->enabled());
    EXPECT_FALSE(G::isOnVehicle);
    EXPECT_TRUE(playerCamera->enabled());
    EXPECT_FALSE(follow->enabled());
}

TEST_F(DriveVehicleTest, AfterLeavingTheHeroStandsUprightWithHisHeading) {
    MakeCar(30);
    // A handle on a kerb: the hero would stand tilted with it.
    car->handleTrigger->SetLocalRotation(Quaternion::Euler(8, 0, -6));
    MakeHero({-1.35f, 0, 0.2f});
    Steps(20);
    hero->transform().SetPosition(car->handleTrigger->position() + Vector3(0, 0.05f, 0));
    EnterCar();
    HoldF(true);
    Steps(1);
    HoldF(false);
    float heading = 0;
    // The heading is recorded on every frame while he is still getting out, so it ends as the last
    // value before he was stood upright.
    ASSERT_TRUE(RunUntil([&] {
        if (drive->gettingOnCar) heading = Yaw(hero->transform().rotation());
        return !drive->gettingOnCar;
    }));
    const Vector3 e = hero->transform().eulerAngles();
    // Pitch and roll are set to exactly zero, not merely close to it; the yaw must come through
    // unchanged.
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.z, 0);
    EXPECT_NEAR(Yaw(hero->transform().rotation()), heading, 0.01f);
    EXPECT_NEAR(heading, 30, 2) << "the car's heading";
    // Another 0.6 s of physics, so a lean that returned after the sequence would show.
    Steps(30);
    EXPECT_NEAR(hero->transform().up().y, 1, 1e-4f) << "and stays upright";
}

TEST_F(DriveVehicleTest, TheTagIsKeptWhileAPassengerRides) {
    for (bool passenger : {false, true}) {
        SCOPED_TRACE(passenger ? "passenger" : "no passenger");
        // The second round must not inherit the first one's scene. This removes the fixture's
        // objects as well, so the ground, button, managers and cameras are made again and the
        // members pointed at the new ones.
        scope.engine().DestroyAll();
        G::ResetForTests();
        Time::timeScale = 1;
        ground = testcar::Ground();
        ground->tag = "ground";
        getIn = GameObject::Create("GetInButton");
        inputs = GameObject::Create("VehicleInputManager")->AddComponent<VehicleInputManager>();
        inputs->getInButton = getIn;
        traffic = GameObject::Create("TrafficManager")->AddComponent<TrafficManager>();
        traffic->maxVehicles = traffic->maxHumans = 0;
        follow = GameObject::Create("VehicleCamera")->AddComponent<VehicleCamera>();
        playerCamera = GameObject::Create("Main Camera")->AddComponent<CameraStandIn>();
        traffic->vehicleCamera = follow;
        traffic->playerCamera = playerCamera;

        // Set after ResetForTests, which would otherwise clear it.
        G::isTagChanged = passenger;
        MakeCar();
        MakeHero({-1.35f, 0, 0.2f});
        Steps(5);
        EnterCar();
        EXPECT_EQ(drive->TopParent.get(), &carObj->transform());
        // With a passenger aboard, taking the wheel leaves the tag as it was.
        EXPECT_EQ(carObj->tag, passenger ? "Vehicle" : "P_Vehicle");
        HoldF(true);
        Steps(1);
        HoldF(false);
        EXPECT_EQ(carObj->tag, "Vehicle");
        carObj->tag = "Taxi";  // whatever it is now stays while the passenger rides
        // The tag was put back on the first step of leaving; nothing later in the sequence may
        // write it again.
        ASSERT_TRUE(RunUntil([&] { return !drive->gettingOnCar; }));
        EXPECT_EQ(carObj->tag, "Taxi");
    }
}

// The city keeps its vehicles under group objects: the vehicle is the car, not the scene root above it.
TEST_F(DriveVehicleTest, ACarUnderAGroupObjectIsTheVehicle) {
    GameObject* group = GameObject::Create("ParkedCars");
    group->tag = "Untagged";
    MakeCar();
    // Parented with the world pose kept, so the car and its handle stay where the hero will be
    // standing.
    carObj->transform().SetParent(&group->transform(), true);
    MakeHero({-1.35f, 0, 0.2f});
    Steps(5);
    EnterCar();
    EXPECT_EQ(drive->carComponents.get(), car);
    // The search upwards from the handle must stop at the car. Reaching the scene root would tag
    // the whole group and aim the camera at it.
    EXPECT_EQ(drive->TopParent.get(), &carObj->transform());
    EXPECT_EQ(carObj->tag, "P_Vehicle");
    EXPECT_EQ(group->tag, "Untagged");
    EXPECT_EQ(follow->target.get(), &carObj->transform());
}

// ---- the AI driver ---------------------------------------------------------------------------------

TEST_F(DriveVehicleTest, TheAiDriverIsThrownOutOnceAndRemovedTenSecondsLater) {
    CarComponents& c = MakeCar(0, true);
    c.taxi = true;
    auto clip = std::make_shared<AudioClip>();
    // With a single clip in the list, the one he cries out with is known in advance.
    c.deathSoundClips.push_back(clip.get());
    // Taken now because the car drops its reference when it throws him out, and the test has to
    // follow him after that.
    Transform* driver = c.driver.get();
    auto* driverBody = driver->GetComponent<Rigidbody>();
    auto* driverBox = driver->GetComponent<BoxCollider>();
    MakeHero({-1.35f, 0, 0.2f});
    Steps(5);
    HoldF(true);
    ASSERT_TRUE(RunUntil([&] { return drive->playerCarStatus == PlayerCarStatus::inCar; }));
    HoldF(false);
    EXPECT_TRUE(c.driver) << "still seated until the hero is in";
    Steps(1);  // inCar lowers driving; the car throws the driver out on its next frame
    Steps(1);
    ASSERT_FALSE(c.driver);
    EXPECT_EQ(driver->parent(), nullptr);
    EXPECT_FALSE(driverBody->isKinematic);
    EXPECT_TRUE(driverBox->enabled());
    auto* voice = driver->GetComponent<AudioSource>();
    EXPECT_EQ(voice->clip.get(), clip.get());
    // Throwing out the driver is what counts as stealing the vehicle; it is read again a second
    // later to show that it counted once.
    EXPECT_EQ(Data::GetAchievementProgressData("STEAL VEHICLE"), 1);

    const float thrownAt = Time::time;
    ASSERT_TRUE(RunUntil([&] { return drive->playerCarStatus == PlayerCarStatus::Sit; }));
    Steps(50);  // a second at the wheel of the taxi
    EXPECT_EQ(Data::GetAchievementProgressData("STEAL VEHICLE"), 1) << "once";
    // The frame that reached Sit and the 50 after it make 51 * 0.02 = 1.02 s, give or take one
    // step.
    EXPECT_NEAR(Data::GetAchievementProgressData("DRIVE TAXI"), 51 * kStep, kStep + 1e-4f);

    // Turns false when the driver is destroyed. It hides the fixture's `body`, which is the
    // hero's.
    Ref<GameObject> body = &driver->gameObject();
    // The throw happened within a step or so of thrownAt, so 9.9 and 10.1 lie on either side of
    // the ten seconds.
    RunUntil([&] { return Time::time - thrownAt >= 9.9f; });
    EXPECT_TRUE(body);
    RunUntil([&] { return Time::time - thrownAt >= 10.1f; });
    EXPECT_FALSE(body);
}

TEST_F(DriveVehicleTest, CameraDistanceBacksAwayWhileThePowerShiftLasts) {
    CarComponents& c = MakeCar();
    c.cameraViewSetting.distance = 5;
    // The first frame stores the starting distance in temDistnce, the value the camera later
    // returns to.
    Steps(1);
    EXPECT_EQ(c.temDistnce, 5);
    G::isPowerShifting = true;
    Steps(25);
    const float away = c.cameraViewSetting.distance;
    // 25 steps of 0.3 * 3 * 0.02 = 0.018 add 0.45, so the distance reaches 5.45.
    EXPECT_NEAR(away, 5 + 25 * 0.3f * 3 * kStep, 1e-3f);
    G::isPowerShifting = false;
    Steps(2);
    // Two steps of 5 * 0.02 = 0.1 bring 5.45 down to 5.25.
    EXPECT_NEAR(c.cameraViewSetting.distance, away - 2 * 5 * kStep, 1e-3f) << "back at 5 units a second";
    Steps(100);
    // The remaining 0.25 needs three steps, so the other 97 show that it stops at exactly 5 and
    // does not overshoot.
    EXPECT_EQ(c.cameraViewSetting.distance, 5);
}

// ---- the bike --------------------------------------------------------------------------------------

TEST_F(DriveVehicleTest, ABikeIsLeftOnlyAfterOneFullSeatedPlay) {
    MakeBike();
    MakeHero({-1.0f, 0, 0});
    Steps(5);
    HoldF(true);
    ASSERT_TRUE(RunUntil([&] { return drive->gettingOnBike; }, 10));
    EXPECT_TRUE(G::isOnBike);
    EXPECT_FALSE(G::inCar);
    EXPECT_FALSE(drive->gettingOnCar);
    ASSERT_TRUE(RunUntil([&] { return drive->playerBikeStatus == PlayerBikeStatus::Sit; }));
    EXPECT_FALSE(bike->driving);
    // F stays held: the seated play must end first.
    float seatedTime = 0;
    // The limit of 200 frames, or 4 s, ends the loop if he never gets off.
    int seatedFrames = 0;
    while (drive->playerBikeStatus == PlayerBikeStatus::Sit && seatedFrames < 200) {
        // Read before the step, so after the loop it holds the time at which the step that got him
        // off began.
        seatedTime = Normalized();
        Steps(1);
        ++seatedFrames;
        if (drive->playerBikeStatus == PlayerBikeStatus::Sit) {
            // Exact equality: he is placed on the seat every frame, not merely carried near it.
            EXPECT_EQ(hero->transform().position(), bike->sitPoint->position());
            EXPECT_TRUE(follow->enabled());
            EXPECT_EQ(driverAI->vehicleStatus, VehicleStatus::Player);
        }
    }
    EXPECT_EQ(drive->playerBikeStatus, PlayerBikeStatus::GettingOff);
    // The seated phase lasts 1 s, so leaving must begin between 1.00 and 1.04, though F was down
    // the whole time.
    EXPECT_GE(seatedTime, 1.0f);
    EXPECT_LT(seatedTime, 1.0f + 2 * kStep);
    EXPECT_EQ(bikeObj->tag, "Vehicle") << "a bike's tag is not changed";
    HoldF(false);
    EXPECT_EQ(driverAI->vehicleStatus, VehicleStatus::EmptyOn);
    ASSERT_TRUE(RunUntil([&] { return !drive->gettingOnBike; }));
    EXPECT_FALSE(G::isOnBike);
    EXPECT_FALSE(G::isOnVehicle);
    EXPECT_EQ(hero->transform().parent(), nullptr);
    EXPECT_FALSE(body->isKinematic);
}

// ---- thrown off --------------------------------------------------------------------------------------

struct ThrowCase {
    const char* name;
    // The tag the ground is given. It decides how long the hero stays down.
    const char* groundTag;
    float upAfter;  // seconds after the first touch
};

class PlayerHitTest : public DriveVehicleTest, public ::testing::WithParamInterface<ThrowCase> {};

// Seats the hero on the bike, throws him with PlayerHit, checks the state right after the call,
// and then checks the moment he recovers.
TEST_P(PlayerHitTest, ThrownForwardAndUpAgainAtItsTime) {
    const ThrowCase& c = GetParam();
    ground->tag = c.groundTag;
    MakeBike();
    MakeHero({-1.0f, 0, 0});
    Steps(5);
    HoldF(true);
    ASSERT_TRUE(RunUntil([&] { return drive->playerBikeStatus == PlayerBikeStatus::Sit; }));
    HoldF(false);
    Steps(5);

    // Touch mode with a raised request, so the check below can show that PlayerHit does not clear
    // it.
    VehicleInputManager::controlMode = 2;
    inputs->drivingRequest = true;
    drive->PlayerHit();
    // Out on open ground at once, so the fall ray touches it on the next frame.
    hero->transform().SetPosition({-20, 0.02f, 0});
    EXPECT_FALSE(inputs->drivingRequest == false) << "the request stays raised";
    EXPECT_EQ(hero->transform().parent(), nullptr);
    EXPECT_EQ(drive->playerBikeStatus, PlayerBikeStatus::Idle);
    EXPECT_FALSE(drive->gettingOnBike);
    EXPECT_FALSE(G::isOnBike);
    EXPECT_FALSE(G::isOnVehicle);
    EXPECT_EQ(driverAI->vehicleStatus, VehicleStatus::EmptyOn);
    EXPECT_FALSE(body->isKinematic);
    // Only the part along his own forward direction is measured, since the bike's heading sets the
    // way he flies.
    EXPECT_NEAR(Vector3::Dot(body->velocity, hero->transform().forward()), 50, 1e-3f);
    EXPECT_FALSE(drive->isGround);
    EXPECT_FALSE(anim->GetBool("hitGround"));

    // Taken before the first fall check, so the recovery time is counted from the step that
    // touches the ground.
    const float hitAt = Time::time;
    Steps(1);  // the first fall check touches
    EXPECT_FALSE(drive->isRecover);
    // Looks two steps before and two steps after the due time: for 3 s, at 2.96 s and at 3.04 s.
    RunUntil([&] { return Time::time - hitAt >= c.upAfter - 2 * kStep; });
    EXPECT_FALSE(drive->isRecover) << "not before " << c.upAfter << " s";
    // BikeHit is required to be still up only on "ground"; for other tags the second half makes
    // the check pass.
    EXPECT_TRUE(anim->GetBool("BikeHit") || std::string(c.groundTag) != "ground");
    RunUntil([&] { return Time::time - hitAt >= c.upAfter + 2 * kStep; });
    EXPECT_TRUE(drive->isRecover);
    EXPECT_TRUE(drive->isGround);
    EXPECT_FALSE(anim->GetBool("BikeHit"));
    EXPECT_TRUE(anim->GetBool("hitGround"));
}

// Ground tagged "ground" lets him up after 3 s, any other tag after 5 s.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerHitTest,
                         ::testing::Values(ThrowCase{"OnGround", "ground", 3},
                                           ThrowCase{"OnAnythingElse", "Untagged", 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriveVehicleTest, ComponentsStatusSwitchesTheHerosOwnParts) {
    MakeHero({0, 0, 0});
    Steps(1);
    drive->ComponentsStatus(false);
    EXPECT_TRUE(body->isKinematic);
    // Interpolation goes off together with the physics and comes back with it below, so both
    // directions are checked on the same four parts.
    EXPECT_EQ(body->interpolation, RigidbodyInterpolation::None);
    EXPECT_FALSE(drive->characterComponents.collider->enabled());
    EXPECT_FALSE(drive->characterComponents.thirdPersonCharacter->enabled());
    drive->ComponentsStatus(true);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_EQ(body->interpolation, RigidbodyInterpolation::Interpolate);
    EXPECT_TRUE(drive->characterComponents.collider->enabled());
    EXPECT_TRUE(drive->characterComponents.thirdPersonCharacter->enabled());
}

// ---- touch pedals ------------------------------------------------------------------------------------

TEST_F(DriveVehicleTest, TouchPedalsWriteTheInputsOnlyInTouchControl) {
    GameObject::Create("DriveControls")->AddComponent<DrivingTouchPedals>();
    // The same presses are made in both modes: in mode 2 they must reach the inputs, in mode 1
    // they must not.
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        VehicleInputManager::controlMode = mode;
        // The inputs are static, so the second round would otherwise begin with the first one's
        // values.
        VehicleInputManager::ZeroInputs();
        Input::SetButton(DrivingTouchPedals::kGas, true);
        Input::SetButton(DrivingTouchPedals::kLeft, true);
        Input::SetButton(DrivingTouchPedals::kBoost, true);
        Steps(1);
        // Keyboard control writes the keys (none held here).
        EXPECT_EQ(VehicleInputManager::accelFwd, mode == 2 ? 1 : 0);
        // Left steers to -1 and, further down, right steers to 1.
        EXPECT_EQ(VehicleInputManager::steering, mode == 2 ? -1 : 0);
        EXPECT_EQ(VehicleInputManager::boostInput, mode == 2);
        EXPECT_EQ(VehicleInputManager::accelBack, 0);
        // The first set is released before the brake and right are pressed, so the next frame must
        // also bring accelFwd back to 0.
        Input::SetButton(DrivingTouchPedals::kGas, false);
        Input::SetButton(DrivingTouchPedals::kLeft, false);
        Input::SetButton(DrivingTouchPedals::kBoost, false);
        Input::SetButton(DrivingTouchPedals::kBrake, true);
        Input::SetButton(DrivingTouchPedals::kRight, true);
        Steps(1);
        EXPECT_EQ(VehicleInputManager::accelFwd, 0);
        EXPECT_EQ(VehicleInputManager::accelBack, mode == 2 ? 1 : 0);
        EXPECT_EQ(VehicleInputManager::steering, mode == 2 ? 1 : 0);
        // Released again so that nothing is still held when the next mode starts.
        Input::SetButton(DrivingTouchPedals::kBrake, false);
        Input::SetButton(DrivingTouchPedals::kRight, false);
    }
}

// Hands on the door: a ball in the hero's hand is thrown along the camera's view as he gets in by key.
TEST_F(DriveVehicleTest, GettingInThrowsAHeldBallAlongTheView) {
    MakeCar();
    MakeHero({-1.35f, 0, 0.2f});
    auto* thrower = hero->AddComponent<BallThrowContoller>();
    thrower->handsTransform = &Child(hero->transform(), "Hand", {0.35f, 1.2f, 0.3f})->transform();
    GameObject* view = GameObject::Create("View");
    // Turned well away from the hero's own heading and tilted, so a throw along his body instead
    // of the view would miss the expected direction.
    view->transform().SetRotation(Quaternion::Euler(-15, 250, 0));
    thrower->playerCamera = &view->transform();
    thrower->throwForce = 6;
    GameObject* ball = GameObject::Create("Ball");
    ball->tag = "BaseBall";
    ball->transform().SetPosition({-3.5f, 0.12f, 0.2f});
    ball->AddComponent<SphereCollider>()->radius = 0.12f;
    auto* ballBody = ball->AddComponent<Rigidbody>();
    ballBody->mass = 0.15f;
    ballBody->velocity = {4, 0, 0};
    // The ball starts 2.15 m from the hero at 4 m/s and needs a little over half a second. 40
    // steps are 0.8 s, enough for him to have caught it.
    Steps(40);
    ASSERT_EQ(thrower->ball.get(), ball);
    ASSERT_FALSE(drive->gettingOnCar);

    HoldF(true);
    // One step covers both: the sequence starts and the ball leaves his hand.
    Steps(1);
    EXPECT_TRUE(drive->gettingOnCar);
    EXPECT_EQ(ball->transform().parent(), nullptr);
    EXPECT_FALSE(ballBody->isKinematic);
    // The speed equals throwForce itself, 6 along the view. The ball's mass of 0.15 does not scale
    // it.
    EXPECT_LT(Vector3::Distance(ballBody->velocity, view->transform().forward() * 6), 0.01f);
    HoldF(false);
}

}  // namespace
