// The robot hero turning into its own car and back, in a small scene: the robot (body, mover, model,
// transformation model, spawn point, to-car button), its car (a driving rig with its traffic driver,
// model, transformation model, the robot's reappearing point, to-robot button) and the traffic
// manager's two cameras.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Assets.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/packages/ThirdPersonCharacter.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/packages/TrafficManager.h"
#include "platform/packages/VehicleCamera.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Button.h"
#include "state/GlobalConstant.h"
#include "support/DrivingRig.h"
#include "support/GameTest.h"
#include "support/HeroRig.h"
#include "vehicles/CarComponents.h"
#include "vehicles/DriveVehicle.h"
#include "vehicles/RobotTransformInput.h"

namespace {

constexpr float kStep = 0.02f;
const Vector3 kCarPlace{0, 0, 0};

class RobotTransformTest : public GameTest {
protected:
    RobotTransformTest() {
        Assets::SetContentRoot(std::string(GP_SOURCE_DIR) + "/content");
        Physics::gravity = {0, -9.81f, 0};
        testcar::Ground();

        // The traffic manager's cameras: the player camera behaviour stands in as any behaviour.
        follow = GameObject::Create("VehicleCamera")->AddComponent<VehicleCamera>();
        follow->SetEnabled(false);
        playerCamera = GameObject::Create("PlayerCamera")->AddComponent<RobotTransformInput>();
        traffic = GameObject::Create("Traffic")->AddComponent<TrafficManager>();
        traffic->vehicleCamera = follow;
        traffic->playerCamera = playerCamera;

        rigs::Hero h = rigs::MakeHero("RobotHero", {3, 0, 4});
        hero = h.go;
        body = h.body;
        hero->transform().SetRotation(Quaternion::Euler(0, 30, 0));
        animator = hero->AddComponent<Animator>();
        animator->SetController(Assets::Load<AnimatorController>("controllers/hero.json"));
        model = Child(hero, "RobotModel", {0, 0, 0});
        heroDummy = Child(hero, "TransformDummy", {0, 0, 0});
        heroDummy->SetActive(false);
        GameObject* spawn = Child(hero, "CarSpawn", {0, 0.3f, 0});
        toCar = GameObject::Create("TransformBtn")->AddComponent<Button>();

        VehicleController* vc = testcar::Car("RobotCar", kCarPlace);
        car = vc->gameObject().AddComponent<CarComponents>();
        driver = vc->gameObject().AddComponent<TrafficDriver>();
        driver->vehicleStatus = VehicleStatus::EmptyOff;
        driver->carControl = vc;
        carModel = Child(&vc->gameObject(), "CarModel", {0, 0.6f, 0});
        carDummy = Child(&vc->gameObject(), "CarDummy", {0, 0, 0});
        carDummy->SetActive(false);
        posChar = Child(&vc->gameObject(), "RobotPlace", {-2, 0.1f, 0});
        GameObject* handle = Child(&vc->gameObject(), "Handle", {-1, 0.8f, 0.5f});
        toRobot = GameObject::Create("ToRobotBtn")->AddComponent<Button>();
        toRobot->gameObject().SetActive(false);
        car->mutalkaChar = hero;
        car->actualChar = model;
        car->dummyTrafmationCar = carDummy;
        car->actualCar = carModel;
        car->posChar = &posChar->transform();
        car->handleTrigger = &handle->transform();
        car->transformationBtn = toRobot;
        car->cameraViewSetting.distance = 7;
        car->cameraViewSetting.height = 2;
        car->cameraViewSetting.Angle = 12;
        vc->gameObject().SetActive(false);

        drive = hero->AddComponent<DriveVehicle>();
        drive->characterComponents.rigidbody = h.body;
        drive->characterComponents.collider = h.capsule;
        drive->characterComponents.thirdPersonCharacter = h.mover;
        drive->carComponents = car;
        drive->tranformationDummyCar = heroDummy;
        drive->actualChar = model;
        drive->carSpawnPos = &spawn->transform();
        drive->TransformationBtn = toCar;
        input = hero->AddComponent<RobotTransformInput>();
        Steps(5);
    }
    ~RobotTransformTest() override { Physics::gravity = {0, -9.81f, 0}; }

    static GameObject* Child(GameObject* parent, const std::string& name, const Vector3& at) {
        GameObject* c = GameObject::Create(name);
        c->transform().SetParent(&parent->transform(), false);
        c->transform().SetLocalPosition(at);
        return c;
    }
    void Steps(int n) { scope.Frames(n, kStep); }
    // Runs until `seconds` after `since` (game time).
    void Until(float since, float seconds) {
        while (Time::time < since + seconds - kStep / 2) Steps(1);
    }
    void PressTransformKey() {
        Input::SetButton(RobotTransformInput::kButton, true);
        Steps(1);
        Input::SetButton(RobotTransformInput::kButton, false);
        Steps(1);
    }
    GameObject& carObject() const { return car->gameObject(); }
    bool IsCar() const { return carObject().activeSelf() && hero->transform().parent() == &car->transform(); }

    VehicleCamera* follow = nullptr;
    Behaviour* playerCamera = nullptr;
    TrafficManager* traffic = nullptr;
    GameObject* hero = nullptr;
    Rigidbody* body = nullptr;
    Animator* animator = nullptr;
    GameObject *model = nullptr, *heroDummy = nullptr, *carModel = nullptr, *carDummy = nullptr,
               *posChar = nullptr;
    Button *toCar = nullptr, *toRobot = nullptr;
    CarComponents* car = nullptr;
    TrafficDriver* driver = nullptr;
    DriveVehicle* drive = nullptr;
    RobotTransformInput* input = nullptr;
};

// The to-car button: the change shows at once, the car stands in the robot's place 1.8 s after the
// press facing his way, with the controls and the follow camera; the to-robot button: the robot stands
// at his reappearing point 2.7 s after that press, the car put away whole.
TEST_F(RobotTransformTest, CarAt1_8SecondsAndRobotAt2_7Seconds) {
    const Vector3 spawnAt = drive->carSpawnPos->position();
    const float pressed = Time::time;
    toCar->Click();
    EXPECT_TRUE(heroDummy->activeSelf());
    EXPECT_FALSE(model->activeSelf());
    Steps(10);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Char To Car");

    Until(pressed, 1.76f);
    EXPECT_FALSE(carObject().activeSelf());
    EXPECT_FALSE(GlobalConstant::isOnVehicle);
    EXPECT_TRUE(playerCamera->enabled());
    Until(pressed, 1.82f);
    ASSERT_TRUE(IsCar());
    EXPECT_LT((car->transform().position() - spawnAt).magnitude(), 0.1f);
    EXPECT_NEAR(car->transform().eulerAngles().y, 30, 1);
    EXPECT_EQ(driver->vehicleStatus, VehicleStatus::Player);
    EXPECT_EQ(carObject().tag, "P_Vehicle");
    EXPECT_TRUE(GlobalConstant::isOnVehicle);
    EXPECT_FALSE(playerCamera->enabled());
    EXPECT_TRUE(follow->enabled());
    EXPECT_EQ(follow->target.get(), &car->transform());
    EXPECT_FLOAT_EQ(follow->distance, 7);
    EXPECT_FLOAT_EQ(follow->height, 2);
    EXPECT_FLOAT_EQ(follow->Angle, 12);
    EXPECT_FALSE(model->activeSelf());
    EXPECT_FALSE(heroDummy->activeSelf());
    EXPECT_TRUE(carModel->activeSelf());

    Steps(20);
    const float back = Time::time;
    toRobot->Click();
    EXPECT_TRUE(carDummy->activeSelf());
    EXPECT_FALSE(carModel->activeSelf());
    Until(back, 2.68f);
    ASSERT_TRUE(IsCar());
    EXPECT_TRUE(GlobalConstant::isOnVehicle);
    const Vector3 robotAt = posChar->transform().position();
    Until(back, 2.72f);
    EXPECT_FALSE(carObject().activeSelf());
    EXPECT_EQ(hero->transform().parent(), nullptr);
    EXPECT_LT((hero->transform().position() - robotAt).magnitude(), 0.05f);
    EXPECT_TRUE(model->activeSelf());
    EXPECT_TRUE(carModel->activeSelf());
    EXPECT_FALSE(carDummy->activeSelf());
    EXPECT_EQ(driver->vehicleStatus, VehicleStatus::EmptyOff);
    EXPECT_FALSE(GlobalConstant::isOnVehicle);
    EXPECT_TRUE(playerCamera->enabled());
    EXPECT_FALSE(follow->enabled());
}

// Turned back while the car leaned on a slope, the robot stands upright with the car's heading.
TEST_F(RobotTransformTest, RobotStandsUprightWithTheCarsHeading) {
    toCar->Click();
    Until(0, 2.0f);
    ASSERT_TRUE(IsCar());
    car->GetComponent<Rigidbody>()->isKinematic = true;
    car->transform().SetRotation(Quaternion::Euler(12, 75, -8));
    Steps(1);
    toRobot->Click();
    Steps(static_cast<int>(2.8f / kStep));
    ASSERT_FALSE(carObject().activeSelf());
    const Vector3 up = hero->transform().up();
    EXPECT_GT(up.y, 0.9999f);
    EXPECT_NEAR(hero->transform().eulerAngles().y, 75, 0.5f);
}

// While the robot is his car, his own body rides in it as a kinematic passenger with its collider,
// mover and control off (so the driving keys do not walk him, and he is not left behind); on foot
// again they are all back on.
TEST_F(RobotTransformTest, HisOwnPartsAreOffWhileHeIsTheCar) {
    auto* capsule = hero->GetComponent<CapsuleCollider>();
    auto* mover = hero->GetComponent<ThirdPersonCharacter>();
    toCar->Click();
    Until(0, 2.0f);
    ASSERT_TRUE(IsCar());
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(capsule->enabled());
    EXPECT_FALSE(mover->enabled());
    const Vector3 offset = hero->transform().position() - car->transform().position();
    car->GetComponent<Rigidbody>()->velocity = car->transform().forward() * 10;
    Steps(50);
    EXPECT_GT((car->transform().position() - Vector3(3, 0, 4)).magnitude(), 4.0f);
    EXPECT_LT((hero->transform().position() - car->transform().position() - offset).magnitude(), 0.3f);

    toRobot->Click();
    Steps(static_cast<int>(2.8f / kStep));
    ASSERT_FALSE(carObject().activeSelf());
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(capsule->enabled());
    EXPECT_TRUE(mover->enabled());
}

// Getting into a city car overwrites the car the hero enters; the robot still turns into his own.
TEST_F(RobotTransformTest, TurnsIntoHisOwnCarAfterDrivingAnother) {
    VehicleController* other = testcar::Car("CityCar", {-20, 0, 0});
    drive->carComponents = other->gameObject().AddComponent<CarComponents>();
    Steps(1);
    toCar->Click();
    Until(0, 2.0f);
    EXPECT_TRUE(IsCar());
    EXPECT_LT((other->transform().position() - Vector3(-20, 0, 0)).magnitude(), 0.5f);
}

// While a taxi passenger is carried the car keeps its tag, as every car the hero drives does.
TEST_F(RobotTransformTest, CarKeepsItsTagWhileAPassengerIsCarried) {
    carObject().tag = "Vehicle";
    GlobalConstant::isTagChanged = true;
    toCar->Click();
    Until(0, 2.0f);
    ASSERT_TRUE(IsCar());
    EXPECT_EQ(carObject().tag, "Vehicle");
    EXPECT_EQ(drive->TopParent.get(), &car->transform());
}

// A press while its change runs does nothing more: the car is not put back at the press's place after
// the robot drove on, nor the robot at the car's after he walked on.
TEST_F(RobotTransformTest, APressDuringItsChangeIsIgnored) {
    const float pressed = Time::time;
    toCar->Click();
    Until(pressed, 1.0f);
    toCar->Click();
    PressTransformKey();
    Until(pressed, 2.0f);
    ASSERT_TRUE(IsCar());
    car->GetComponent<Rigidbody>()->isKinematic = true;
    car->transform().SetPosition({40, 0.3f, 0});
    Until(pressed, 3.4f);
    EXPECT_LT((car->transform().position() - Vector3(40, 0.3f, 0)).magnitude(), 0.01f);
    EXPECT_FALSE(heroDummy->activeSelf());
    EXPECT_FALSE(model->activeSelf());
    car->GetComponent<Rigidbody>()->isKinematic = false;

    const float back = Time::time;
    toRobot->Click();
    Until(back, 1.0f);
    toRobot->Click();
    Until(back, 2.8f);
    ASSERT_FALSE(carObject().activeSelf());
    hero->transform().SetPosition({60, 0, 60});
    body->velocity = Vector3::zero();
    Until(back, 4.0f);
    // Where he was put (his body, dynamic again, settles onto the ground there).
    EXPECT_LT((hero->transform().position() - Vector3(60, 0, 60)).magnitude(), 0.3f);
    EXPECT_FALSE(carObject().activeSelf());
    EXPECT_TRUE(model->activeSelf());
}

// The change to a car is for a robot on foot: not while he gets into another vehicle or sits in one;
// and a hero without a car of his own has none.
TEST_F(RobotTransformTest, NoChangeAwayFromFootOrWithoutACar) {
    struct Case {
        const char* what;
        bool gettingOnCar, gettingOnBike, onVehicle;
    };
    const Case cases[] = {
        {"getting into a car", true, false, false},
        {"getting onto a bike", false, true, false},
        {"seated in a vehicle", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drive->gettingOnCar = c.gettingOnCar;
        drive->gettingOnBike = c.gettingOnBike;
        GlobalConstant::isOnVehicle = c.onVehicle;
        const float pressed = Time::time;
        toCar->Click();
        PressTransformKey();
        EXPECT_TRUE(model->activeSelf());
        EXPECT_FALSE(heroDummy->activeSelf());
        Until(pressed, 2.0f);
        EXPECT_FALSE(carObject().activeSelf());
        EXPECT_EQ(hero->transform().parent(), nullptr);
        drive->gettingOnCar = drive->gettingOnBike = false;
        GlobalConstant::isOnVehicle = false;
    }

    rigs::Hero human = rigs::MakeHero("Hero", {-5, 0, 0});
    GameObject* humanModel = Child(human.go, "Model", {0, 0, 0});
    auto* humanDrive = human.go->AddComponent<DriveVehicle>();
    humanDrive->actualChar = humanModel;
    human.go->AddComponent<RobotTransformInput>();
    input->SetEnabled(false);  // the robot's own key reading stays out of it
    Steps(1);
    humanDrive->TransformToDrive();
    PressTransformKey();
    Steps(100);
    EXPECT_TRUE(humanModel->activeSelf());
    EXPECT_EQ(human.go->transform().parent(), nullptr);
    EXPECT_FALSE(carObject().activeSelf());
}

// The car is whole and at rest each time it comes: turned back while moving, it does not keep the
// old speed, and its model shows again.
TEST_F(RobotTransformTest, TheCarComesWholeAndAtRestEveryTime) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const float pressed = Time::time;
        toCar->Click();
        Until(pressed, 1.9f);
        ASSERT_TRUE(IsCar());
        EXPECT_TRUE(carModel->activeSelf());
        EXPECT_FALSE(carDummy->activeSelf());
        EXPECT_LT(car->GetComponent<Rigidbody>()->velocity.magnitude(), 1.0f);
        car->GetComponent<Rigidbody>()->velocity = car->transform().forward() * 15;
        const float back = Time::time;
        toRobot->Click();
        Until(back, 2.8f);
        ASSERT_FALSE(carObject().activeSelf());
        Steps(10);
    }
}

// The desktop key (the input map's "Transform") does what the buttons do, and the buttons show only
// where they act: to-car on foot in fight control, to-robot while the robot drives as his car.
TEST_F(RobotTransformTest, KeyChangesBothWaysAndButtonsShowWhereTheyAct) {
    EXPECT_TRUE(toCar->gameObject().activeSelf());
    EXPECT_FALSE(toRobot->gameObject().activeSelf());
    GlobalConstant::isShootControlOn = true;
    Steps(1);
    EXPECT_FALSE(toCar->gameObject().activeSelf());
    GlobalConstant::isShootControlOn = false;
    Steps(1);
    EXPECT_TRUE(toCar->gameObject().activeSelf());

    const float pressed = Time::time;
    PressTransformKey();
    EXPECT_TRUE(heroDummy->activeSelf());
    EXPECT_FALSE(toCar->gameObject().activeSelf());
    EXPECT_FALSE(toRobot->gameObject().activeSelf());
    Until(pressed, 1.9f);
    ASSERT_TRUE(IsCar());
    EXPECT_TRUE(toRobot->gameObject().activeSelf());

    const float back = Time::time;
    PressTransformKey();
    EXPECT_TRUE(carDummy->activeSelf());
    EXPECT_FALSE(toRobot->gameObject().activeSelf());
    Until(back, 2.8f);
    EXPECT_FALSE(carObject().activeSelf());
    EXPECT_TRUE(toCar->gameObject().activeSelf());
    EXPECT_FALSE(toRobot->gameObject().activeSelf());

    // The HUD's GET OUT is hidden while he is his car and given back after.
    GameObject* getOut = GameObject::Create("GetOut");
    input->getOutButton = getOut;
    PressTransformKey();
    Until(Time::time, 1.9f);
    ASSERT_TRUE(IsCar());
    EXPECT_FALSE(getOut->activeSelf());
    PressTransformKey();
    Until(Time::time, 2.8f);
    ASSERT_FALSE(carObject().activeSelf());
    EXPECT_TRUE(getOut->activeSelf());

    // Paused, the key does nothing.
    GlobalConstant::isPause = true;
    PressTransformKey();
    EXPECT_FALSE(heroDummy->activeSelf());
    GlobalConstant::isPause = false;
}

}  // namespace
